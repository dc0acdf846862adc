// kalvos-run: runs a script or a plug-in library without a window.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/base/command_line.h"

#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "runner/run_fault.h"
#include "runner/run_file.h"
#include "runner/run_options.h"

namespace {

void PrintUsage(FILE* stream)
{
    char text[8 * kTextSize] = "";
    LoadResText(AppInstance(), IDS_RUN_USAGE, text, sizeof text);
    fprintf(stream, "%s\n", text);
}

}  // namespace

int main(int argc, char** argv)
{
    SetAppInstance(GetModuleHandleA(nullptr));
    // The runtime writes to a console or a device byte by byte unless told
    // otherwise; every reply and every box flushes, so the order stays.
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    setvbuf(stderr, nullptr, _IOFBF, 1 << 12);
    // A library that cannot load, or a fault outside the guard, is reported
    // by the run, never by a system box that would wait for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    InstallRunFaultFilter();
    // Split as Kalvos and kalvos-check split theirs.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<const char*> words = {argv[0]};
    for (const std::string& argument : arguments)
        words.push_back(argument.c_str());
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(static_cast<int>(words.size()), words.data(), &options, &error)) {
        char format[kTextSize] = "";
        LoadResText(AppInstance(), IDS_RUN_BAD_USAGE, format, kTextSize);
        fprintf(stderr, format, error.c_str());
        fputc('\n', stderr);
        PrintUsage(stderr);
        return runExitBadUsage;
    }
    if (options.help) {
        PrintUsage(stdout);
        return runExitCompleted;
    }
    return RunFile(options);
}
