// The line timer's figures (tests/bench/line_timer.c): what a plug-in
// measures of its own lines, from the first to the last.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/support/test_files.h"

// The line timer and the other programs of the benchmarks lie beside this one in the build.
inline std::string BesideThisProgram(const char* name)
{
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

// Where the timer writes once its DLL is let go; set before it is loaded.
inline void AskLineTimes(const std::string& path)
{
    DeleteFileA(path.c_str());
    SetEnvironmentVariableA("KALVOS_LINE_TIMES", path.c_str());
}

// Nanoseconds a line between the first line and the last; 0 when the timer
// wrote nothing.
inline double NanosecondsPerLine(const std::string& path)
{
    long lines = 0, steps = 0;  // of 100 ns
    if (std::sscanf(ReadFileBytes(path).c_str(), "%ld %ld", &lines, &steps) != 2 || lines < 2)
        return 0;
    return 100.0 * static_cast<double>(steps) / static_cast<double>(lines - 1);
}
