// The validator's script test: what a script line costs it, beside the floor
// of kalvos-run sending the same line as often (the script test sends each
// line once a pass, four passes). Both are processes; the cost of a line is
// the difference between a long script and a one-line script over the
// lines between, so neither process's start counts (kalvos-run's script is
// 100,000 lines long, else its lines vanish in the start's jitter). The validator's time is
// its script test's own, from its JUnit report. Figures are medians of
// side-by-side rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/bench_process.h"
#include "tests/bench/bench_timing.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kPasses = 4;
constexpr int kRunnerLines = 100000;
int scriptLines = 100;
int roundCount = 5;

std::string WriteScript(const std::string& name, int lines)
{
    const std::string path = TempPath(name);
    std::string script = FixturePath("fx_run_good.dll") + "\r\nKalvos Script Commands\r\n";
    for (int i = 1; i <= lines; ++i)
        script += "hello " + std::to_string(i) + "\r\n";
    WriteFileBytes(path, script);
    return path;
}

double Run(const std::string& commandLine, const std::string& output)
{
    DWORD code = 0;
    return RunTimed(commandLine, output, &code);
}

// The script test's time in the validator's JUnit report.
double ScriptTestSeconds(const std::string& script)
{
    const std::string report = TempPath("kalvos-validator-bench.xml");
    Run("\"" + ProgramPath("kalvos-check.exe") + "\" --run --filter script --junit \"" + report + "\" \""
            + FixturePath("fx_run_good.dll") + "\" \"" + script + "\"",
        TempPath("kalvos-validator-bench.txt"));
    const std::string xml = ReadFileBytes(report);
    const std::size_t test = xml.find("name=\"script\" time=\"");
    if (test == std::string::npos || xml.find("<failure", test) < xml.find("</testsuite>", test)) {
        fprintf(stderr, "the script test did not pass:\n%s\n", xml.c_str());
        exit(1);
    }
    return atof(xml.c_str() + test + sizeof "name=\"script\" time=\"" - 1);
}

double RunnerSeconds(const std::string& script)
{
    return Run("\"" + ProgramPath("kalvos-run.exe") + "\" \"" + script + "\"", TempPath("kalvos-validator-bench.txt"));
}

}  // namespace

// validator_bench [ROUNDS [LINES]]
int main(int argc, char** argv)
{
    if (argc > 1)
        roundCount = std::max(1, atoi(argv[1]));
    if (argc > 2)
        scriptLines = std::max(2, atoi(argv[2]));
    const std::string longScript = WriteScript("kalvos-validator-bench-long.kvs", scriptLines);
    const std::string shortScript = WriteScript("kalvos-validator-bench-short.kvs", 1);
    const std::string longRunner = WriteScript("kalvos-validator-bench-runner.kvs", kRunnerLines);
    std::vector<double> lines, floors, ratios;
    for (int round = 0; round < roundCount; ++round) {
        lines.push_back((ScriptTestSeconds(longScript) - ScriptTestSeconds(shortScript)) / (scriptLines - 1));
        // The runner sends each line once; the validator's passes send it four times.
        floors.push_back((RunnerSeconds(longRunner) - RunnerSeconds(shortScript)) / (kRunnerLines - 1) * kPasses);
        ratios.push_back(lines.back() / std::max(floors.back(), 1e-6));
    }
    const Spread ratio = SpreadOf(ratios);
    printf("script test of %d lines: %.2f ms a line (goal <= 50), kalvos-run %.4f ms for the same %d sends; "
           "ratio to kalvos-run %.1f [%.1f, %.1f]\n",
           scriptLines, Median(lines) * 1000, Median(floors) * 1000, kPasses, ratio.median, ratio.low, ratio.high);
    return 0;
}
