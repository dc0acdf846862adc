// kalvos-run on scripts of 100,000 and 1,000,000 lines of "good" (no reply)
// and "Good" (a reply each, printed) to the line timer, its output to a
// file, beside the floor of bare_replay.exe on the same script: a process
// that reads the file, splits the words, calls the same DLL's command entry
// and writes each reply. The figure is the time a line that the plug-in
// itself measures from its first line to its last, so neither the start of
// a process nor the reading of the script counts. Each round runs both one
// after the other; the figures are the medians of the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/bench_process.h"
#include "tests/bench/bench_timing.h"
#include "tests/bench/line_times.h"
#include "tests/support/test_files.h"

namespace {

int roundCount = 5;

std::string WriteBenchScript(const char* word, int lines)
{
    std::string path = TempPath(std::string("kalvos-runner-bench-") + word + ".kvs");
    std::string script = BesideThisProgram("line_timer.dll") + "\r\nKalvos Script Commands\r\n";
    std::string line = std::string(word) + "\r\n";
    script.reserve(script.size() + lines * line.size());
    for (int i = 0; i < lines; ++i)
        script += line;
    WriteFileBytes(path, script);
    return path;
}

// Nanoseconds a line, as the plug-in timed them, of the whole process's run.
double RunProgram(const std::string& program, const std::string& script, const std::string& output)
{
    const std::string times = TempPath("kalvos-runner-bench-times.txt");
    AskLineTimes(times);
    DWORD code = 1;
    RunTimed("\"" + program + "\" \"" + script + "\"", output, &code);
    const double perLine = NanosecondsPerLine(times);
    if (code != 0 || perLine <= 0) {
        fprintf(stderr, "%s ended with %lu and timed no lines\n", program.c_str(), code);
        exit(1);
    }
    return perLine;
}

}  // namespace

// runner_bench [ROUNDS [LINES]]: without LINES, 100,000 and 1,000,000.
int main(int argc, char** argv)
{
    if (argc > 1)
        roundCount = std::max(1, atoi(argv[1]));
    std::vector<int> sizes = {100000, 1000000};
    if (argc > 2)
        sizes = {std::max(2, atoi(argv[2]))};
    const std::string output = TempPath("kalvos-runner-bench.txt");
    const std::string runner = ProgramPath("kalvos-run.exe");
    const std::string bareReplay = BesideThisProgram("bare_replay.exe");
    for (int lines : sizes) {
        for (const char* word : {"good", "Good"}) {
            const std::string script = WriteBenchScript(word, lines);
            std::vector<double> runs, bare, ratios;
            for (int round = 0; round < roundCount; ++round) {
                runs.push_back(RunProgram(runner, script, output));
                bare.push_back(RunProgram(bareReplay, script, output));
                ratios.push_back(runs.back() / bare.back());
            }
            const Spread ratio = SpreadOf(ratios);
            printf("%d lines of \"%s\": kalvos-run %.0f ns a line, bare replay %.0f ns, ratio to bare %.2f "
                   "[%.2f-%.2f] (goal <= 3)\n",
                   lines, word, Median(runs), Median(bare), ratio.median, ratio.low, ratio.high);
        }
    }
    return 0;
}
