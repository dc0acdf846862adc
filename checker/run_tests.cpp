/*
 * Drives one plug-in through the host's own loader and judges what it does to the process.
 * RunTestHere finds the row in the table, sets up the process (calls, front end, log, crash
 * report, trace), runs the row's function and cleans up; the static checks return before that
 * setup. The other tests announce an action with Step before they take it and return at the first
 * problem, even with the plug-in still loaded, since RunTestHere releases it. Growth is judged
 * from counts taken at chosen cycles, less what the plug-in's static runtime costs by itself.
 */
#include "checker/run_tests.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "checker/plugin_check.h"
#include "checker/run_calls.h"
#include "checker/run_counts.h"
#include "checker/run_front_end.h"
#include "checker/run_replies.h"
#include "checker/run_trace.h"
#include "host/base/pe_image.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/base/text_size.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/load_failure.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/script/script_runner.h"
#include "host/services/service_tables.h"

namespace {

// These three take the name from CurrentTest(), so they are for code that runs after BeginCalls.
// The time is filled in by RunTestHere when the test has returned.
TestResult Pass(std::string detail = {}) { return {CurrentTest(), Outcome::Pass, std::move(detail)}; }
TestResult Fail(std::string why) { return {CurrentTest(), Outcome::Fail, std::move(why)}; }
TestResult Skip(std::string why) { return {CurrentTest(), Outcome::Skip, std::move(why)}; }

std::string SystemMessage(DWORD error)
{
    // The buffer starts empty, so an error the system has no text for gives just its number.
    // Inserts are ignored because no arguments are passed for them.
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    std::string message = text;
    // System messages end in a full stop and a line break, which would split the report's line:
    // 126 becomes "error 126: The specified module could not be found".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return "error " + std::to_string(error) + (message.empty() ? "" : ": " + message);
}

bool Load(const RunOptions& options, const std::string& when, std::string& why)
{
    Step("the load of the DLL and its load entry point" + when);
    // Cleared so that a failure which sets no error is not reported with a code left by an earlier
    // call.
    SetLastError(0);
    if (LoadPlugin(options.plugin.c_str(), 0))
        return true;
    // Taken before DescribeLoadFailure, whose own work may change the last error. The code is used
    // only when that function finds no cause.
    const DWORD error = GetLastError();
    const std::string cause = DescribeLoadFailure(options.plugin.c_str());
    why = "the DLL cannot be loaded" + when + ": " + (cause.empty() ? SystemMessage(error) : cause);
    return false;
}

constexpr int kUnloadAsks = 10;

// Asks until the plug-in agrees; false when it refused every time.
bool UnloadWithConsent(const std::string& when, int* refusals = nullptr)
{
    for (int ask = 1; ask <= kUnloadAsks; ++ask) {
        Step("unload request " + std::to_string(ask) + when);
        if (UnloadPlugin())
            return true;
        // The counter is added to, never reset, so a caller can sum the refusals of many cycles in
        // one variable.
        if (refusals != nullptr)
            ++*refusals;
    }
    return false;
}

std::string RefusedText(const std::string& when)
{
    return "the plug-in refused " + std::to_string(kUnloadAsks) + " unload requests in a row" + when;
}

// The script's command lines, read as the host reads them. A script that
// the host would stop, or end early, fails here before anything runs.
bool ReadScriptCommands(const std::string& path, std::vector<std::string>& commands, std::string& why)
{
    char* text = nullptr;
    ScriptStart start;
    const std::string script = "the script " + path;
    // The branches fill why instead of returning, so that every path reaches the free below. They
    // run from the general to the particular: the commands are read only when the file was read,
    // its shape is right and no NUL cuts it short. A shape that no branch names adds no commands
    // and is no error.
    if (ReadScriptFile(path.c_str(), &text, &start) != readWholeFileDone)
        why = script + " cannot be read";
    else if (start.shape == ScriptShape::noLine || start.shape == ScriptShape::wrongBreak)
        why = script + " has no library line followed by the line \"" + ResText(IDS_BREAK_LINE) + "\"";
    else if (start.shape == ScriptShape::noExtension || start.shape == ScriptShape::wrongExtension)
        why = script + ": "
              + ResText(start.shape == ScriptShape::noExtension ? IDS_SCRIPT_NO_EXTENSION : IDS_SCRIPT_WRONG_EXTENSION);
    else if (start.notes.nulLine > 0)
        why = script + ": " + ResText(IDS_SCRIPT_ENDS_EARLY) + " "
              + FormatResText(IDS_DETAIL_NUL_LINE, start.notes.nulLine);
    else if (start.shape == ScriptShape::commands) {
        char* line = nullptr;
        int lineNumber = 0;
        // Each line is copied into a string of its own, so the commands outlive the text that is
        // freed below.
        while (NextNumberedScriptLine(&start.commands, &line, &lineNumber))
            commands.emplace_back(line);
    }
    free(text);
    // The message doubles as the result, so callers must pass why in empty; text left in it would
    // turn a good script into a failure.
    return why.empty();
}

std::string CommandName(std::size_t index, const std::string& line)
{
    return "command " + std::to_string(index + 1) + " " + QuoteText(line);
}

// What the static runtime costs each load and unload, by kind.
struct RuntimeCost {
    ResourceCounts perCycle;
    std::string note;  // for the report; empty where the plug-in has none
};

// The folder comes with its closing separator: MeasureRuntimeCost appends a file name to it
// directly, and StaticChecks takes the last character off.
std::string OwnFolder()
{
    char folder[kTextSize];
    ProgramFilePath(folder, "");
    return folder;
}

constexpr int kReferenceCycles = 20;

// The plug-in's file, read before anything is loaded.
std::vector<unsigned char> PluginBytes(const RunOptions& options)
{
    std::ifstream file(options.plugin, std::ios::binary);
    // A file that cannot be opened yields no bytes, not an error.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool ExportsName(const PeImage& image, const char* name)
{
    return std::find(image.exports.begin(), image.exports.end(), name) != image.exports.end();
}

// Loads and unloads the reference DLL of the plug-in's static runtime, as
// the plug-in is, and measures its growth a cycle.
RuntimeCost MeasureRuntimeCost(const RunOptions& options)
{
    const StaticRuntime runtime = StaticRuntimeOf(PluginBytes(options));
    RuntimeCost cost;
    // Without a static runtime there is nothing to allow for: no reference is loaded and the note
    // stays empty.
    if (runtime == StaticRuntime::None)
        return cost;
    const std::string reference = OwnFolder() + RuntimeReference(runtime);
    // The last entry is the last cycle, so the samples span the whole run. Each entry adds one
    // element to counts, which keeps the two lists in step for SamplesOf.
    const std::vector<int> sampleAfter = {1, 5, 10, 15, kReferenceCycles};
    std::vector<ResourceCounts> counts;
    for (int cycle = 1; cycle <= kReferenceCycles; ++cycle) {
        Step("the runtime's reference " + std::string(RuntimeReference(runtime)) + " (cycle " + std::to_string(cycle)
             + ")");
        if (!LoadPlugin(reference.c_str(), 0) || !UnloadPlugin()) {
            // The pair above fails either on the load or on the unload; only in the second case is
            // a DLL left to drop before the plug-in's own turn.
            if (IsPluginLoaded())
                ForgetPlugin();
            cost.note = std::string(RuntimeName(runtime)) + " is counted as the plug-in's: its reference "
                        + RuntimeReference(runtime) + " cannot be loaded from the checker's folder";
            // With no measured cost nothing is deducted, so the runtime's growth counts against
            // the plug-in; the note tells the reader so.
            return {ResourceCounts{}, cost.note};
        }
        if (std::find(sampleAfter.begin(), sampleAfter.end(), cycle) != sampleAfter.end())
            counts.push_back(CountResources());
    }
    std::string amounts;
    for (ResourceKind kind : kResourceKinds) {
        const double growth = GrowthPerCycle(SamplesOf(counts, sampleAfter, kind));
        // A kind that held steady or shrank gets no allowance and is not named in the note.
        if (growth <= 0)
            continue;
        CountOfKind(cost.perCycle, kind) = growth;
        amounts += (amounts.empty() ? "" : " and ") + DescribeAmount(kind, growth);
    }
    if (!amounts.empty()) {
        cost.note = "not counted: " + amounts + " a cycle of " + RuntimeName(runtime) + ", measured on "
                    + RuntimeReference(runtime);
    }
    return cost;
}

constexpr int kCycles = 50;

// The plug-in's peak private memory: the most the process had beyond its
// own before the first load, from the system's peak where it keeps one and
// from the counts taken while the plug-in was loaded.
struct MemoryPeak {
    // The initializers take the counts when the object is made, so it must be created before the
    // plug-in's first load. What the process holds by then, the reference DLL's leavings included,
    // is not charged to the plug-in.
    double base = CountResources().privateBytes;
    double systemBase = PeakCommittedBytes();
    double most = 0;
    std::string when;
};

void NoteMemory(MemoryPeak& peak, const std::string& when)
{
    const double now = CountResources().privateBytes - peak.base;
    // Only a new maximum is recorded, so when names the first moment that reached it, and use
    // below the base is never noted.
    if (now > peak.most) {
        peak.most = now;
        peak.when = when;
    }
}

std::string MemoryOverLimit(const MemoryPeak& peak, double limitMegabytes)
{
    // The system's peak catches a spike between two counts, but it moves only when the process
    // passes its former high mark. The counted maximum covers a plug-in that stays below that
    // mark, so the larger of the two is judged.
    const double system = PeakCommittedBytes() - peak.systemBase;
    const double most = std::max(peak.most, system);
    // The limit itself is still allowed: with 200 MB the test fails from the first byte above
    // 209715200.
    if (most <= limitMegabytes * 1024 * 1024)
        return {};
    char amount[32];
    char limit[32];
    std::snprintf(amount, sizeof amount, "%.1f MB", most / (1024 * 1024));
    std::snprintf(limit, sizeof limit, "%g MB", limitMegabytes);
    // The moment is given only for a counted maximum, as in "reached 212.5 MB after its load
    // (cycle 3), above the limit of 200 MB"; the system's peak does not tell when it occurred.
    return "the plug-in's private memory reached " + std::string(amount) + (system > peak.most ? "" : " " + peak.when)
           + ", above the limit of " + limit + " (--memory-limit)";
}

TestResult LoadUnloadTest(const RunOptions& options)
{
    const std::vector<int> sampleAfter = {1, 10, 20, 30, 40, kCycles};
    std::vector<ResourceCounts> counts;
    std::string why;
    // Measured before the peak's base is taken, so that loading the reference is no part of the
    // plug-in's memory.
    const RuntimeCost runtime = MeasureRuntimeCost(options);
    MemoryPeak peak;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const std::string when = " (cycle " + std::to_string(cycle) + ")";
        if (!Load(options, when, why))
            return Fail(why);
        NoteMemory(peak, "after its load" + when);
        if (!UnloadWithConsent(when))
            return Fail(RefusedText(when));
        // Counted after the unload, when the plug-in should have given everything back. The first
        // sample follows cycle 1, so what a first load sets up once is in the baseline and does
        // not read as growth.
        if (std::find(sampleAfter.begin(), sampleAfter.end(), cycle) != sampleAfter.end())
            counts.push_back(CountResources());
    }
    const std::string leaks =
        DescribeLeaks(counts, sampleAfter, "a cycle", AllKinds(), LeakThreshold, runtime.perCycle);
    const std::string memory = MemoryOverLimit(peak, options.memoryLimit);
    const std::string note = runtime.note.empty() ? "" : "; " + runtime.note;
    // Leaks and memory are reported together, so one run shows both. The runtime's note goes along
    // with a pass as well as a failure.
    if (!leaks.empty() || !memory.empty())
        return Fail(leaks + (leaks.empty() || memory.empty() ? "" : "; ") + memory + note);
    return Pass(std::to_string(kCycles) + " cycles" + note);
}

constexpr int kScriptPasses = 4;
constexpr double kSlowSeconds = 5.0;

double Seconds()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once. The result
    // has no meaningful zero; only differences between two calls count.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

TestResult ScriptTest(const RunOptions& options)
{
    if (options.script.empty())
        return Skip("no script given");
    std::vector<std::string> commands;
    std::string why;
    if (!ReadScriptCommands(options.script, commands, why))
        return Fail(why);
    if (!Load(options, "", why))
        return Fail(why);
    // Per command and pass: how much each kind grew while it ran.
    std::vector<std::vector<ResourceCounts>> growth(commands.size());
    std::vector<ResourceCounts> afterPass;
    std::vector<int> passNumbers;
    std::string slow;
    std::size_t slowest = 0;
    // Below any real duration, so the first command is taken as slowest even if it measures 0
    // seconds.
    double slowestSeconds = -1;
    HeldReply held;
    // GDI and USER objects at every command; kernel handles and memory, which
    // cost far more to count, once a pass.
    ResourceCounts last = CountGuiObjects();
    for (int pass = 1; pass <= kScriptPasses; ++pass) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // Checks the reply to the command before, just ahead of the call that ends its
            // lifetime. At the first line of pass 2 that is the reply to the last line of pass 1.
            std::string problem = CheckHeldReply(held);
            if (!problem.empty())
                return Fail(problem);
            const std::string command =
                CommandName(i, commands[i]) + (pass > 1 ? " (pass " + std::to_string(pass) + ")" : "");
            // The counts after the command before: nothing between makes objects.
            const ResourceCounts before = last;
            Step(command);
            // The clock encloses the call alone; checking the reply and counting objects are kept
            // out of the command's time.
            const double start = Seconds();
            problem = Send(commands[i], command);
            const double seconds = Seconds() - start;
            if (!problem.empty())
                return Fail(problem);
            problem = CheckReply(LastReply(), command, held);
            if (!problem.empty())
                return Fail(problem);
            const ResourceCounts after = CountGuiObjects();
            last = after;
            // growth[i] gets one entry a pass, in order. The two zeros stand for handles and
            // memory, which are not counted at this point.
            growth[i].push_back({after.gdiObjects - before.gdiObjects, after.userObjects - before.userObjects, 0, 0});
            // Times are taken from the first pass only, so a slow command is named once and not
            // four times.
            if (pass == 1 && seconds > slowestSeconds) {
                slowest = i;
                slowestSeconds = seconds;
            }
            if (seconds > kSlowSeconds && pass == 1) {
                char text[48];
                std::snprintf(text, sizeof text, " took %.1f s", seconds);
                slow += (slow.empty() ? "slow: " : "; ") + CommandName(i, commands[i]) + text;
            }
        }
        afterPass.push_back(CountResources());
        passNumbers.push_back(pass);
    }
    // The last reply has no next command to trigger its check. It must be looked at before the
    // unload, after which memory of the DLL may be gone.
    const std::string problem = CheckHeldReply(held);
    if (!problem.empty())
        return Fail(problem);
    if (!UnloadWithConsent(""))
        return Fail(RefusedText(" after the script"));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < commands.size(); ++i)
        names.push_back(CommandName(i, commands[i]));
    std::string leaks = DescribeCommandLeaks(growth, names);
    // Handles and memory are judged by the pass: a command's growth of
    // memory is too small to see, and handles cost too much to count at each.
    const std::string memory =
        DescribeLeaks(afterPass, passNumbers, ("a pass of the " + std::to_string(commands.size()) + " lines").c_str(),
                      {ResourceKind::KernelHandles, ResourceKind::PrivateBytes});
    if (!memory.empty())
        leaks += (leaks.empty() ? "" : "; ") + memory;
    if (!leaks.empty())
        return Fail(leaks);
    // Slowness does not fail the test; its list replaces the usual detail of a pass.
    if (!slow.empty())
        return Pass(slow);
    std::string detail = std::to_string(commands.size()) + " lines, " + std::to_string(kScriptPasses) + " passes";
    // A script without commands has no slowest line, and commands[slowest] would be out of range.
    if (!commands.empty()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, " %.3f s", slowestSeconds);
        detail += ", slowest " + CommandName(slowest, commands[slowest]) + seconds;
    }
    return Pass(detail);
}

constexpr int kWordRepeats = 100;

TestResult WordsTest(const RunOptions& options)
{
    std::string why;
    if (!Load(options, "", why))
        return Fail(why);
    const std::vector<std::string> lines = WordLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line is sent 100 times in a row before the next one, so a fault that needs
        // repetition is reported with the line and the repeat at which it came. No resources are
        // counted here.
        for (int repeat = 1; repeat <= kWordRepeats; ++repeat) {
            const std::string name = "the line " + QuoteText(lines[i], 40) + " (" + std::to_string(repeat) + " of "
                                     + std::to_string(kWordRepeats) + ")";
            Step(name);
            const std::string problem = Send(lines[i], name);
            if (!problem.empty())
                return Fail(problem);
        }
    }
    if (!UnloadWithConsent(""))
        return Fail(RefusedText(" after the word lines"));
    return Pass(std::to_string(lines.size()) + " lines, " + std::to_string(kWordRepeats) + " times each");
}

// Asks a loaded module, unlike ExportsName, which reads the exports from the file's image and
// needs no load.
bool Exports(HMODULE module, const char* name) { return GetProcAddress(module, name) != nullptr; }

// What of the host's service state is not at its start value.
std::string ServicesNotReset()
{
    // The getters below are called through the service table, whose slots may hold the trace's
    // wrappers; unmuted, the checker's own questions would appear among the plug-in's calls.
    MuteServiceTrace(true);
    std::string left;
    auto note = [&left](bool stays, const char* what) {
        if (stays)
            left += (left.empty() ? "" : ", ") + std::string(what);
    };
    note(PluginTitle() != nullptr, "the title");
    note(hostServiceTable.GetCanvas() != nullptr, "the current canvas");
    note(hostServiceTable.GetRightEyeCanvas() != nullptr, "the right-eye canvas");
    note(hostServiceTable.GetObjectTableSize() != 0, "the object table");
    note(hostServiceTable.IsPauseBoxSet() != 0, "the pause box");
    note(hostServiceTable.GetCurrentView() != nullptr, "the current view");
    MuteServiceTrace(false);
    return left;
}

TestResult UnloadConsentTest(const RunOptions& options)
{
    std::string why;
    if (!Load(options, "", why))
        return Fail(why);
    // The handle is good only while the DLL is loaded, so the exports are looked up before the
    // first request.
    HMODULE module = PluginModule();
    const bool asks = Exports(module, "KalvosH_Unload") || Exports(module, "KalvosH_End");
    int refusals = 0;
    for (int ask = 1; ask <= kUnloadAsks; ++ask) {
        Step("unload request " + std::to_string(ask));
        if (UnloadPlugin())
            break;
        ++refusals;
        // A refusal leaves the plug-in loaded: it must take commands still.
        const std::string name = "a command after refusal " + std::to_string(refusals);
        Step(name);
        const std::string problem = Send("w1", name);
        if (!problem.empty())
            return Fail(problem);
    }
    // Still loaded here means the loop ran out: all ten requests were refused.
    if (IsPluginLoaded())
        return Fail(RefusedText(""));
    const std::string left = ServicesNotReset();
    if (!left.empty())
        return Fail("after the unload the host did not reset " + left);
    // Looked up by the plug-in's own path, which works because RunTestHere turned shadow copies
    // off. The lookup itself adds no reference to the DLL.
    if (GetModuleHandleA(options.plugin.c_str()) != nullptr)
        return Fail("the DLL stays in memory after it agreed to go (it holds a reference to itself)");
    // The next load is asked again, from a fresh copy.
    if (!Load(options, " (again)", why))
        return Fail(why);
    if (!UnloadWithConsent(" (after a new load)"))
        return Fail(RefusedText(" after a new load"));
    if (!asks)
        return Pass("no unload entry point: released without asking");
    return Pass(refusals == 0 ? "agreed at once" : "refused " + std::to_string(refusals) + " times, then agreed");
}

constexpr int kOlderCycles = 20;

// Loaded, asked and released as the host does, through its own calls.
TestResult OlderGenerationTest(const RunOptions& options)
{
    // The exports are read from the file, so a plug-in this test does not concern is skipped
    // without being loaded.
    const PeImage image = ReadPeImage(PluginBytes(options));
    if (ExportsName(image, "KalvosH_Load"))
        return Skip("the DLL exports KalvosH_Load: the host never calls its older entry points");
    if (!ExportsName(image, "KalvosH_FunctionGroup_Graphics") && !ExportsName(image, "KalvosH_Start")
        && !ExportsName(image, "KalvosH_End"))
        return Skip("the DLL exports none of KalvosH_FunctionGroup_Graphics, KalvosH_Start and KalvosH_End");
    const bool command = ExportsName(image, "KalvosH_Command");
    const std::vector<int> sampleAfter = {1, 5, 10, 15, kOlderCycles};
    std::vector<ResourceCounts> counts;
    int refusals = 0;
    const RuntimeCost runtime = MeasureRuntimeCost(options);
    for (int cycle = 1; cycle <= kOlderCycles; ++cycle) {
        const std::string when = " (cycle " + std::to_string(cycle) + ")";
        std::string why;
        if (!Load(options, when, why))
            return Fail(why);
        if (command)
            Send("w1", "KalvosH_Command with \"w1\"" + when);
        // The refusals of all 20 cycles add up in one counter; a plug-in that refuses twice each
        // time is reported with 40.
        if (!UnloadWithConsent(when, &refusals))
            return Fail("KalvosH_End refused " + std::to_string(kUnloadAsks) + " requests in a row" + when);
        if (std::find(sampleAfter.begin(), sampleAfter.end(), cycle) != sampleAfter.end())
            counts.push_back(CountResources());
    }
    const std::string leaks =
        DescribeLeaks(counts, sampleAfter, "a cycle", AllKinds(), LeakThreshold, runtime.perCycle);
    const std::string note = runtime.note.empty() ? "" : "; " + runtime.note;
    if (!leaks.empty())
        return Fail(leaks + note);
    std::string detail = std::to_string(kOlderCycles) + " cycles" + note;
    if (refusals > 0)
        detail += ", KalvosH_End refused " + std::to_string(refusals) + " times before it agreed";
    return Pass(detail);
}

TestResult CppExceptionsTest(const RunOptions& options)
{
    // An escaping exception ends the process; the checker reads why.
    std::vector<std::string> lines;
    std::string why;
    // The script's lines go first and the odd lines follow in the same list. Without a script the
    // reading is skipped, and the test still has lines to send.
    if (!options.script.empty() && !ReadScriptCommands(options.script, lines, why))
        return Fail(why);
    for (const std::string& line : WordLines())
        lines.push_back(line);
    if (!Load(options, "", why))
        return Fail(why);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The number runs through both sources: after a script of 12 lines the first odd line is
        // "command 13".
        Step(CommandName(i, lines[i]));
        const std::string problem = Send(lines[i], CommandName(i, lines[i]));
        if (!problem.empty())
            return Fail(problem);
    }
    if (!UnloadWithConsent(""))
        return Fail(RefusedText(""));
    return Pass();
}

// The static checks as the first test: what they find decides whether the
// plug-in can be loaded at all.
TestResult StaticChecks(const RunOptions& options)
{
    const PeImage image = ReadPeImage(PluginBytes(options));
    std::string hostFolder = options.hostFolder;
    if (hostFolder.empty()) {
        hostFolder = OwnFolder();
        // Only the checker's own folder needs its closing separator removed; a folder given in the
        // options is used as it is.
        if (!hostFolder.empty())
            hostFolder.pop_back();
    }
    const PluginReport report = CheckPlugin(image, CheckerLibrarySearch(options.plugin, hostFolder));
    // The whole report is printed, warnings included if there are any, while the result below
    // takes up errors alone.
    std::fputs(FormatReport(options.plugin, image, report).c_str(), stdout);
    std::fputs("\n", stdout);
    TestResult result;
    for (const Finding& finding : report.findings) {
        if (finding.severity != Severity::Error)
            continue;
        std::string problem = finding.problem;
        // The full stop goes so that several problems join as "first; second" in one line.
        if (!problem.empty() && problem.back() == '.')
            problem.pop_back();
        result.outcome = Outcome::Fail;
        result.detail += (result.detail.empty() ? "" : "; ") + problem;
    }
    return result;
}

}  // namespace

const std::vector<RunTest>& RunTests()
{
    // Built once and kept, so references to rows stay valid for the whole run. The 50 and the 100
    // in the summaries repeat kCycles and kWordRepeats by hand and must be changed with them.
    static const std::vector<RunTest> tests = {
        {"static-checks", "the static checks of the exports and imports; they decide the rest", StaticChecks,
         TestKind::Static},
        {"load-unload", "50 loads and unloads; GDI and USER objects, kernel handles and private memory must not grow",
         LoadUnloadTest},
        {"script", "the script's lines in order: replies terminated and readable until the next call, no growth",
         ScriptTest},
        {"words", "odd command lines (no words, 1 to 50 words, long words, high bytes, number limits), 100 times each",
         WordsTest},
        {"unload-consent", "the unload entry point refuses and then agrees; the host is reset after it",
         UnloadConsentTest},
        {"older-generation", "KalvosH_FunctionGroup_Graphics, KalvosH_Start and KalvosH_End as the host calls them",
         OlderGenerationTest},
        {"cpp-exceptions", "no C++ exception escapes an entry point during a load, commands and an unload",
         CppExceptionsTest},
    };
    return tests;
}

TestResult RunTestHere(const std::string& name, const RunOptions& options, RunOutput runOutput)
{
    const auto& tests = RunTests();
    const auto test =
        std::find_if(tests.begin(), tests.end(), [&name](const RunTest& row) { return name == row.name; });
    // Nothing of the plug-in is run by this kind of test, so it needs none of the setup below. Its
    // result carries no name yet, hence the assignment.
    if (test != tests.end() && test->kind == TestKind::Static) {
        TestResult result = test->run(options);
        result.name = test->name;
        return result;
    }
    // The DLL itself is validated, from its own file: a child that is ended
    // by force would leave a copy behind.
    SetShadowCopies(false);
    // Must come before the test runs, and before the Fail for an unknown name, since both use the
    // current test's name.
    BeginCalls(name, options.plugin, runOutput);
    UseCheckerFrontEnd(options.trace);
    // A log that grows with every command would read as the plug-in's leak.
    KeepSessionLog(false);
    // A fault's report goes to the temporary folder, not beside the program.
    char folder[MAX_PATH] = "";
    // The system's path ends in a backslash, so the file name is appended directly. If there is no
    // such path, the crash report's place is left as it was.
    if (GetTempPathA(MAX_PATH, folder) != 0)
        SetCrashReportPath((std::string(folder) + "kalvos-check-crash.txt").c_str());
    // Installed before the test's first load, so that service calls made from the load entry point
    // are traced too.
    if (options.trace)
        StartServiceTrace(runOutput);
    const double start = Seconds();
    TestResult result = test != tests.end() ? test->run(options) : Fail("no such test");
    // A box of the host (a fault, a library that cannot be let go) is a
    // finding even where the test went on.
    if (result.outcome != Outcome::Fail && BoxCount() > 0) {
        // Replaces a pass or a skip; a failure keeps its own reason. Three boxes read as the first
        // one "(and 2 more)".
        result = Fail("the host showed the box " + FirstBox()
                      + (BoxCount() > 1 ? " (and " + std::to_string(BoxCount() - 1) + " more)" : ""));
    }
    // A plug-in that would not go must not stay for the next test.
    if (IsPluginLoaded())
        ForgetPlugin();
    if (options.trace)
        StopServiceTrace();
    result.seconds = Seconds() - start;
    return result;
}
