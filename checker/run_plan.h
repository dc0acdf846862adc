// The validator's tests and the judging that needs no window: which tests
// exist, which a filter selects, whether counts grow with the work, the
// lines between the checker and its child, and the reports.
#pragma once
#include <string>
#include <vector>

struct RunTest {
    const char* name;
    const char* summary;
};

// Every test of --run, in the order they run.
const std::vector<RunTest>& RunTests();

// A filter is a comma-separated list of parts of names; empty selects all.
bool MatchesFilter(const std::string& name, const std::string& filter);

// A count taken after cycles of the same work.
struct CountSample {
    int cycle;
    double value;
};

// Growth counts as a leak when it rises from the first sample to the middle
// one and again to the last, by at least minimumPerCycle a cycle from the
// middle on beyond allowedPerCycle (what the static runtime costs a cycle),
// so an object made once on first use is not one. Returns that growth per
// cycle less the allowance, 0 when there is no leak.
double LeakPerCycle(const std::vector<CountSample>& samples, double minimumPerCycle, double allowedPerCycle = 0);
// The growth per cycle from the middle sample to the last, whatever it is.
double GrowthPerCycle(const std::vector<CountSample>& samples);

// The static runtime of the toolchain that a plug-in's image carries, known
// by the texts each leaves in it: its loads and unloads cost kernel handles
// and memory of their own (winpthreads' record of the calling thread, the
// Fortran runtime's locks), which the validator measures on a reference DLL
// with the same runtime and does not count.
enum class StaticRuntime { None, Cpp, Fortran };
StaticRuntime StaticRuntimeOf(const std::vector<unsigned char>& image);
// The reference DLL beside kalvos-check.exe, and the runtime's name.
const char* RuntimeReference(StaticRuntime runtime);
const char* RuntimeName(StaticRuntime runtime);

enum class Outcome { Pass, Fail, Skip };

struct TestResult {
    std::string name;
    Outcome outcome = Outcome::Pass;
    std::string detail;  // why it failed or was skipped; a note on a pass
    double seconds = 0;
};

// "PASS name", "FAIL name: why", "SKIP name: why".
std::string ResultLine(const TestResult& result);
// "3 passed, 1 failed, 1 skipped" and the verdict.
std::string SummaryLine(const std::vector<TestResult>& results);
std::string JUnitReport(const std::string& pluginPath, const std::vector<TestResult>& results);

// The command lines of the words test, each sent 100 times.
std::vector<std::string> WordLines();

// A line the child writes on its standard output.
enum class ChildLineKind { Step, Result, Trace, Other };
struct ChildLine {
    ChildLineKind kind = ChildLineKind::Other;
    std::string text;   // step text, trace text or other line as written
    TestResult result;  // for Result
};
ChildLine ParseChildLine(const std::string& line);
std::string StepLine(const std::string& step);
std::string TraceLine(const std::string& text);

// What an exception code (or a process's exit code after one) means, as
// "an access violation"; empty for a code that names no fault.
std::string FaultName(unsigned long code);

// Why a child ended without its result: its exit code, what it last said it
// was doing, and the tail of its standard error.
std::string DescribeChildEnd(unsigned long exitCode, const std::string& lastStep, const std::string& errorText);

// A text for a message: quoted, its quotes and the bytes outside printable
// ASCII as \xNN, cut after limit characters.
std::string QuoteText(const std::string& text, std::size_t limit = 60);
