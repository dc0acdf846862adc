// What the validator's tests share that needs no window: their options and
// results, the row each test is, which tests a filter selects, the odd
// command lines, the lines between the checker and its child, and the
// names of faults.
#pragma once
#include <string>
#include <vector>

enum class Outcome { Pass, Fail, Skip };

struct TestResult {
    std::string name;
    Outcome outcome = Outcome::Pass;
    std::string detail;  // why it failed or was skipped; a note on a pass
    double seconds = 0;
};

struct RunOptions {
    std::string plugin;      // full path of the DLL
    std::string script;      // empty: no script
    std::string hostFolder;  // for the static checks; empty: the program's
    bool trace = false;
    double memoryLimit = 512;  // MB of private memory the plug-in may reach
};

// Where a running test says what it is doing (step lines) and, with trace,
// each service call (trace lines).
using RunOutput = void (*)(const std::string& line);

// The static checks read the file in the checker's own process, whatever the
// filter, and decide whether the others run; the others load the plug-in, in
// a child process each.
enum class TestKind { Static, Loads };

// One row a test: the list, the filter, the runs and the reports all take
// their names from the rows.
struct RunTest {
    const char* name;
    const char* summary;
    TestResult (*run)(const RunOptions& options);
    TestKind kind = TestKind::Loads;
};

// A filter is a comma-separated list of parts of names; empty selects all.
bool MatchesFilter(const std::string& name, const std::string& filter);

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

// Why a child ended without its result: its exit code, what it last said it
// was doing, and the tail of its standard error.
std::string DescribeChildEnd(unsigned long exitCode, const std::string& lastStep, const std::string& errorText);

// A text for a message: quoted, its quotes and the bytes outside printable
// ASCII as \xNN, cut after limit characters.
std::string QuoteText(const std::string& text, std::size_t limit = 60);
