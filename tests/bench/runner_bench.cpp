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

#include "tests/bench/bench_process.h"
#include "tests/bench/bench_timing.h"
#include "tests/support/test_files.h"

namespace {

int scriptLines = 100000;
int roundCount = 5;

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
    DWORD code = 1;
    const double seconds = RunTimed(std::string("\"") + program + "\" \"" + script + "\"", output, &code);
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
