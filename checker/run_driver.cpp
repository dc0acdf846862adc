/*
 * Turns the validator's command line into a run over the table of tests and an exit code. Paths
 * are checked and made absolute first; then each row of the table runs either in this process or
 * in a child, and its result is printed at once and kept for the summary, the JUnit report and the
 * exit code. A static row that does not pass turns the later loading rows into skips, so the order
 * of the table matters. The child entry point rebuilds the run options from its own arguments and
 * hands them to the test runner.
 */
#include "checker/run_driver.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "checker/run_child.h"
#include "checker/run_command_line.h"
#include "checker/run_plan.h"
#include "checker/run_report.h"
#include "checker/run_tests.h"

namespace {

int Usage()
{
    // The text goes to stderr, so standard output carries nothing but lists, results and
    // summaries.
    std::fputs(
        "usage: kalvos-check --run [options] PLUGIN.dll [SCRIPT.kvs]\n"
        "Loads and runs the plug-in in child processes, so a crash or a hang is a finding, and\n"
        "prints one line per test (PASS name, FAIL name: why) and a summary.\n"
        "  --list            list the tests\n"
        "  --filter NAMES    run only the tests whose names contain one of the comma-separated NAMES\n"
        "  --in-process      run the tests in this process, for a debugger\n"
        "  --trace           log every service call of the plug-in with its arguments\n"
        "  --junit FILE.xml  write a JUnit report for CI\n"
        "  --timeout SECONDS end a test whose plug-in call has not returned after SECONDS (default 30)\n"
        "  --memory-limit MB fail load-unload when the plug-in's private memory reaches more than MB (default 512)\n"
        "  --host-folder DIR the host's folder for the static checks (default: this program's)\n"
        "Exit code 0 when every test passed, 1 when one failed, 2 for bad usage or a file that cannot be read.\n",
        stderr);
    return 2;
}

// GetFullPathNameA returns the length without the terminator when the path fits, the size it needs
// when it does not, and 0 on failure. A length from 1 to MAX_PATH - 1 therefore means a complete
// path; otherwise the path is handed back as given.
std::string FullPath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full) : path;
}

// Why a file cannot be taken at all; empty when it can be read.
std::string UnreadableReason(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "no such file";
    // A folder has valid attributes, so it gets a message of its own here instead of failing later
    // as unreadable.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "is a folder, not a file";
    // Attributes can be read for a file that cannot be opened, so only opening it settles the
    // question.
    std::ifstream file(path, std::ios::binary);
    return file ? std::string() : "cannot be read";
}

// RunOutput is a plain function pointer and cannot carry state, so the trace option reaches
// InProcessOutput through this variable. RunValidator sets it before the first test runs.
bool traceInProcess;

void InProcessOutput(const std::string& text)
{
    // A test run here writes the same lines as one in a child, so both go through the same parser.
    const ChildLine line = ParseChildLine(text);
    ShowChildLine(line, traceInProcess);
    // Flushed line by line, so that what was shown survives if the plug-in takes this process
    // down.
    std::fflush(stdout);
}

}  // namespace

int RunValidator(const std::vector<std::string>& arguments)
{
    ValidatorOptions options;
    if (!ParseValidatorOptions(arguments, options))
        return Usage();
    if (options.list) {
        std::fputs(TestList(RunTests()).c_str(), stdout);
        return 0;
    }
    // The loop takes pointers, so the strings are looked at in place. An empty path, such as a
    // script that was not given, is passed over.
    for (const std::string* path : {&options.plugin, &options.script}) {
        if (path->empty())
            continue;
        const std::string reason = UnreadableReason(*path);
        if (!reason.empty()) {
            std::fprintf(stderr, "kalvos-check: %s: %s\n", path->c_str(), reason.c_str());
            return 2;
        }
    }
    // Made absolute only after the check, so the messages above name the path as the user typed
    // it.
    options.plugin = FullPath(options.plugin);
    if (!options.script.empty())
        options.script = FullPath(options.script);

    // Filled by position: the order must follow the fields of RunOptions, or the plug-in and
    // script paths would change places without a compile error.
    const RunOptions runOptions = {options.plugin, options.script, options.hostFolder, options.trace,
                                   options.memoryLimit};
    std::vector<TestResult> results;
    // Cleared by a static row that ends in anything but a pass. It affects only the rows after
    // that one, so static rows have to stand before the loading rows they guard.
    bool loadable = true;
    traceInProcess = options.trace;
    for (const RunTest& test : RunTests()) {
        const bool isStatic = test.kind == TestKind::Static;
        if (!isStatic && !MatchesFilter(test.name, options.filter))
            continue;
        TestResult result;
        if (isStatic)
            result = RunTestHere(test.name, runOptions, InProcessOutput);
        else if (!loadable)
            result = {test.name, Outcome::Skip, "the static checks found errors"};
        else if (options.inProcess)
            result = RunTestHere(test.name, runOptions, InProcessOutput);
        else {
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x00000100 gives 0x200, which is 512 ms or 0.512 seconds.
            const DWORD start = GetTickCount();
            result = RunInChild(test.name, options);
            result.seconds = (GetTickCount() - start) / 1000.0;
        }
        std::printf("%s\n", ResultLine(result).c_str());
        std::fflush(stdout);
        if (isStatic && result.outcome != Outcome::Pass)
            loadable = false;
        results.push_back(result);
    }
    std::printf("%s\n", SummaryLine(results).c_str());
    // A report that cannot be written gives 2 even when a test failed, because this return comes
    // before the results are looked at.
    if (!options.junit.empty() && !WriteJUnitReport(options.junit, options.plugin, results)) {
        std::fprintf(stderr, "kalvos-check: %s: cannot be written\n", options.junit.c_str());
        return 2;
    }
    // Only a Fail makes the exit code 1; a skipped test does not by itself.
    for (const TestResult& result : results) {
        if (result.outcome == Outcome::Fail)
            return 1;
    }
    return 0;
}

int RunValidatorChild(const std::vector<std::string>& arguments)
{
    RunOptions options;
    std::vector<std::string> rest;
    // Options may stand anywhere among the arguments; what is left keeps its order, so the
    // positions below can be relied on.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--trace")
            options.trace = true;
        else if (arguments[i] == "--memory-limit" && i + 1 < arguments.size())
            options.memoryLimit = std::atof(arguments[++i].c_str());
        else
            rest.push_back(arguments[i]);
    }
    // What remains is the test's name, the plug-in and perhaps a script: two or three words.
    if (rest.size() < 2 || rest.size() > 3)
        return 2;
    options.plugin = rest[1];
    if (rest.size() == 3)
        options.script = rest[2];
    RunChild(rest[0], options);
}
