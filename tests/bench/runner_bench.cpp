// kalvos-run on scripts of 100,000 lines to debug.dll, "good" (no reply) and
// "Good" (a reply each, printed), its output to a file, beside the floor of
// bare_replay.exe on the same script: a process that reads the file, splits
// the words, calls the same DLL's command entry and writes each reply. Both
// are whole processes, so the floor pays for a process start as kalvos-run
// does. Each round runs both one after the other; the figures are the
// medians of the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/bench_timing.h"
#include "tests/support/test_files.h"

namespace {

int scriptLines = 100000;
int roundCount = 5;

std::string TempPath(const std::string& name)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name;
}

std::string WriteBenchScript(const char* word)
{
    std::string path = TempPath(std::string("kalvos-runner-bench-") + word + ".kvs");
    std::string script = ProgramPath("debug.dll") + "\r\nKalvos Script Commands\r\n";
    std::string line = std::string(word) + "\r\n";
    script.reserve(script.size() + scriptLines * line.size());
    for (int i = 0; i < scriptLines; ++i)
        script += line;
    WriteFileBytes(path, script);
    return path;
}

// The whole process, from its start to its exit, its standard output a file.
double RunProgram(const char* program, const std::string& script, const std::string& output)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::string commandLine = std::string("\"") + program + "\" \"" + script + "\"";
    PROCESS_INFORMATION process = {};
    const double start = Seconds();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "%s did not start\n", program);
        exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = Seconds() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(out);
    if (code != 0) {
        fprintf(stderr, "%s ended with %lu\n", program, code);
        exit(1);
    }
    return seconds;
}

}  // namespace

// runner_bench [ROUNDS [LINES]]
int main(int argc, char** argv)
{
    if (argc > 1)
        roundCount = std::max(1, atoi(argv[1]));
    if (argc > 2)
        scriptLines = std::max(1, atoi(argv[2]));
    const std::string output = TempPath("kalvos-runner-bench.txt");
    const std::string runner = ProgramPath("kalvos-run.exe");
    // Beside this program in the build.
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string bareReplay(self);
    bareReplay = bareReplay.substr(0, bareReplay.find_last_of('\\') + 1) + "bare_replay.exe";
    for (const char* word : {"good", "Good"}) {
        const std::string script = WriteBenchScript(word);
        std::vector<double> runs, bare, ratios;
        for (int round = 0; round < roundCount; ++round) {
            runs.push_back(RunProgram(runner.c_str(), script, output));
            bare.push_back(RunProgram(bareReplay.c_str(), script, output));
            ratios.push_back(runs.back() / bare.back());
        }
        printf("%d lines of \"%s\": kalvos-run %.3f s, bare replay %.3f s, ratio to bare %.2f (goal <= 3)\n",
               scriptLines, word, Median(runs), Median(bare), Median(ratios));
    }
    return 0;
}
