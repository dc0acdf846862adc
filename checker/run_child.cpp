#include "checker/run_child.h"

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "checker/run_counts.h"
#include "checker/run_replies.h"
#include "checker/run_trace.h"
#include "host/base/front_end.h"
#include "host/base/pe_image.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_size.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/load_failure.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/script/script_lines.h"
#include "host/services/service_tables.h"

namespace {

RunOutput output;
// The child's lines to the checker go here, not through the runtime's
// stdout, which a plug-in may print to as well.
HANDLE protocol = INVALID_HANDLE_VALUE;
std::string currentTest;
std::string currentStep;

// Every later step names the call a fault or a hang happens in.
void Step(const std::string& step)
{
    currentStep = step;
    if (output != nullptr)
        output(StepLine(step));
}

// The entry point being called and its command line, for a fault's report.
std::string pluginName;
const char* currentEntry = "";
std::string currentLine;
bool hasLine;

// The host tells of each call it makes into the plug-in.
void NoteCall(const char* entry, const char* line)
{
    currentEntry = entry;
    hasLine = line != nullptr;
    currentLine = hasLine ? line : "";
}

// Each line is sent from pages of its own, which are taken away when its
// call returns: a plug-in that keeps a pointer to its words faults on the
// next read instead of reading the next line's words. The last lines' pages
// stay reserved, so their addresses are not given out again soon.
struct SentLine {
    char* base = nullptr;
    std::size_t size = 0;
    std::string name;  // the step that sent it
};
constexpr std::size_t kKeptLines = 64;
SentLine sentLines[kKeptLines];
std::size_t sentCount;

const SentLine* SentLineAt(const void* address)
{
    const char* byte = static_cast<const char*>(address);
    for (const SentLine& line : sentLines) {
        if (line.base != nullptr && byte >= line.base && byte < line.base + line.size)
            return &line;
    }
    return nullptr;
}

// What a read at address means when it lies in an earlier line's words.
std::string KeptWordsNote(const void* address)
{
    const SentLine* line = SentLineAt(address);
    if (line == nullptr || line == &sentLines[(sentCount + kKeptLines - 1) % kKeptLines])
        return {};
    return "; that address held the words of " + line->name
           + ", which live only during their call: the plug-in kept a pointer to them (copy what it keeps)";
}

// The host's own account of a plug-in's fault (the DLL, entry point, command
// line, exception and module+offset), on one line, with the step.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    FaultRecord fault = {};
    fault.code = record.ExceptionCode;
    fault.address = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(record.ExceptionAddress));
    DescribeFaultAddress(&fault);
    std::string what =
        DescribeFault(pluginName.c_str(), currentEntry, hasLine ? currentLine.c_str() : nullptr, fault);
    for (std::size_t end; (end = what.find("\r\n")) != std::string::npos;)
        what.replace(end, 2, " ");
    // A kind the host does not contain, such as a C++ exception of Visual C++.
    const std::string kind = FaultName(record.ExceptionCode);
    if (FaultNameId(record.ExceptionCode) == 0 && !kind.empty())
        what = kind + " escaped the plug-in: " + what;
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const char* access = record.ExceptionInformation[0] == 1 ? "writing" : "reading";
        const void* address = reinterpret_cast<void*>(record.ExceptionInformation[1]);
        what += std::string(" (") + access + " " + Hex(address) + ")" + KeptWordsNote(address);
    }
    if (!currentStep.empty())
        what += ", during " + currentStep;
    TestResult result{currentTest, Outcome::Fail, what};
    const std::string line = ResultLine(result) + "\n";
    DWORD written = 0;
    WriteFile(protocol, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The checker's stand-in for the main window: no window, every pause box is
// answered No (go on without the box), other boxes are noted as findings,
// and the texts go to the trace.
bool tracing;
std::string firstBox;
int boxCount;

void Trace(const std::string& text)
{
    if (tracing && output != nullptr)
        output(TraceLine(text));
}

std::string Text(const char* text) { return QuoteText(text != nullptr ? text : "", 200); }

void TraceStatus(const char* text) { Trace("status " + Text(text)); }
void TraceReply(const char* text) { Trace("reply " + Text(text)); }
// Takes what the host's console takes: a text to replace the console with
// (mode 0) or to append as a line (mode 1).
int TraceConsole(int mode, const char* text)
{
    Trace("console " + std::to_string(mode) + " " + Text(text));
    return text != nullptr && (mode == 0 || mode == 1) ? 1 : 0;
}
int NoteBox(const char* text, const char* caption, UINT type)
{
    std::string shown = text != nullptr ? text : "";
    for (std::size_t end; (end = shown.find("\r\n")) != std::string::npos;)
        shown.replace(end, 2, " ");
    const std::string box = Text(caption) + ": " + QuoteText(shown, 300);
    Trace("box " + box);
    // The first box tells what went wrong; the rest only how often.
    if (boxCount++ == 0)
        firstBox = box + (currentStep.empty() ? "" : " during " + currentStep);
    // No goes on as if the library had been let go.
    return (type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDNO : IDOK;
}
int AnswerNo(const char* text, const char* caption)
{
    Trace("pause box " + Text(caption) + ": " + Text(text) + " answered No");
    return IDNO;
}

const FrontEnd checkerFrontEnd = {
    .setStatusText = TraceStatus,
    .updateTitle = NoTitleChange,
    .enableInput = NoInputChange,
    .pluginSession = NoSessionChange,
    .writeConsole = TraceConsole,
    .clearConsole = NoConsoleClear,
    .showCanvas = NoViewChange,
    .refreshOutput = OutputRefreshed,
    .lockOutputSize = AnyCanvasSize,
    .unlockOutputSize = NoOutputUnlock,
    .showBox = NoteBox,
    .askPause = AnswerNo,
    .holdStatusText = NoStatusHold,
    .runEnded = NoRunEnd,
    .showReply = TraceReply,
    .commandEnded = NoCommandEnd,
    .showOwnedBox = NoteBox,
    .pluginFaulted = NoFaultFollowUp,
    .callBegins = NoteCall,
};

TestResult Pass(std::string detail = {}) { return {currentTest, Outcome::Pass, std::move(detail)}; }
TestResult Fail(std::string why) { return {currentTest, Outcome::Fail, std::move(why)}; }
TestResult Skip(std::string why) { return {currentTest, Outcome::Skip, std::move(why)}; }

std::string SystemMessage(DWORD error)
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return "error " + std::to_string(error) + (message.empty() ? "" : ": " + message);
}

bool Load(const RunOptions& options, const std::string& when, std::string& why)
{
    Step("the load of the DLL and its load entry point" + when);
    SetLastError(0);
    if (LoadPlugin(options.plugin.c_str(), 0))
        return true;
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
        if (refusals != nullptr)
            ++*refusals;
    }
    return false;
}

std::string RefusedText(const std::string& when)
{
    return "the plug-in refused " + std::to_string(kUnloadAsks) + " unload requests in a row" + when;
}

bool ReadScriptCommands(const std::string& path, std::vector<std::string>& commands, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "the script " + path + " cannot be read";
        return false;
    }
    std::vector<char> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text.push_back('\0');
    char* cursor = text.data();
    char* line = nullptr;
    char breakLine[kTextSize] = "";
    LoadResText(AppInstance(), IDS_BREAK_LINE, breakLine, kTextSize);
    if (!NextScriptLine(&cursor, &line) || !NextScriptLine(&cursor, &line) || std::strcmp(line, breakLine) != 0) {
        why = "the script " + path + " has no library line followed by the line \"" + breakLine + "\"";
        return false;
    }
    while (NextScriptLine(&cursor, &line))
        commands.emplace_back(line);
    return true;
}

// Sends one line as typed: the host cuts it up in place. Empty when the
// reply is fine, else what is wrong with it.
std::string Send(const std::string& line, const std::string& name)
{
    SentLine& sent = sentLines[sentCount++ % kKeptLines];
    if (sent.base != nullptr)
        VirtualFree(sent.base, 0, MEM_RELEASE);
    sent.size = line.size() + 1;
    sent.name = name;
    sent.base = static_cast<char*>(VirtualAlloc(nullptr, sent.size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (sent.base == nullptr)
        return "the line cannot be sent: " + std::to_string(sent.size) + " bytes of memory are not to be had";
    std::memcpy(sent.base, line.c_str(), sent.size);
    SendCommand(sent.base);
    // Uncommitted, the pages no longer count as the process's memory.
    VirtualFree(sent.base, sent.size, MEM_DECOMMIT);
    const char* reply = LastReply();
    const SentLine* into = SentLineAt(reply);
    if (into == nullptr)
        return {};
    if (into == &sent) {
        return "the reply of " + name + " at " + AddressText(reply)
               + " points into the command's own words, which live only during the call (copy it into a static "
                 "buffer)";
    }
    return "the reply of " + name + " at " + AddressText(reply) + " points into the words of " + into->name
           + ", which live only during their call: the plug-in kept a pointer to them";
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

std::string OwnFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

constexpr int kReferenceCycles = 20;

// The plug-in's file, read before anything is loaded.
std::vector<unsigned char> PluginBytes(const RunOptions& options)
{
    std::ifstream file(options.plugin, std::ios::binary);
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
    if (runtime == StaticRuntime::None)
        return cost;
    const std::string reference = OwnFolder() + RuntimeReference(runtime);
    const std::vector<int> sampleAfter = {1, 5, 10, 15, kReferenceCycles};
    std::vector<ResourceCounts> counts;
    for (int cycle = 1; cycle <= kReferenceCycles; ++cycle) {
        Step("the runtime's reference " + std::string(RuntimeReference(runtime)) + " (cycle " + std::to_string(cycle)
             + ")");
        if (!LoadPlugin(reference.c_str(), 0) || !UnloadPlugin()) {
            if (IsPluginLoaded())
                ForgetPlugin();
            cost.note = std::string(RuntimeName(runtime)) + " is counted as the plug-in's: its reference "
                        + RuntimeReference(runtime) + " cannot be loaded from the checker's folder";
            return {ResourceCounts{}, cost.note};
        }
        if (std::find(sampleAfter.begin(), sampleAfter.end(), cycle) != sampleAfter.end())
            counts.push_back(CountResources());
    }
    std::string amounts;
    for (ResourceKind kind : kResourceKinds) {
        const double growth = GrowthPerCycle(SamplesOf(counts, sampleAfter, kind));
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
    double base = CountResources().privateBytes;
    double systemBase = PeakCommittedBytes();
    double most = 0;
    std::string when;
};

void NoteMemory(MemoryPeak& peak, const std::string& when)
{
    const double now = CountResources().privateBytes - peak.base;
    if (now > peak.most) {
        peak.most = now;
        peak.when = when;
    }
}

std::string MemoryOverLimit(const MemoryPeak& peak, double limitMegabytes)
{
    const double system = PeakCommittedBytes() - peak.systemBase;
    const double most = std::max(peak.most, system);
    if (most <= limitMegabytes * 1024 * 1024)
        return {};
    char amount[32];
    char limit[32];
    std::snprintf(amount, sizeof amount, "%.1f MB", most / (1024 * 1024));
    std::snprintf(limit, sizeof limit, "%g MB", limitMegabytes);
    return "the plug-in's private memory reached " + std::string(amount) + (system > peak.most ? "" : " " + peak.when)
           + ", above the limit of " + limit + " (--memory-limit)";
}

TestResult LoadUnloadTest(const RunOptions& options)
{
    const std::vector<int> sampleAfter = {1, 10, 20, 30, 40, kCycles};
    std::vector<ResourceCounts> counts;
    std::string why;
    const RuntimeCost runtime = MeasureRuntimeCost(options);
    MemoryPeak peak;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        const std::string when = " (cycle " + std::to_string(cycle) + ")";
        if (!Load(options, when, why))
            return Fail(why);
        NoteMemory(peak, "after its load" + when);
        if (!UnloadWithConsent(when))
            return Fail(RefusedText(when));
        if (std::find(sampleAfter.begin(), sampleAfter.end(), cycle) != sampleAfter.end())
            counts.push_back(CountResources());
    }
    const std::string leaks =
        DescribeLeaks(counts, sampleAfter, "a cycle", AllKinds(), LeakThreshold, runtime.perCycle);
    const std::string memory = MemoryOverLimit(peak, options.memoryLimit);
    const std::string note = runtime.note.empty() ? "" : "; " + runtime.note;
    if (!leaks.empty() || !memory.empty())
        return Fail(leaks + (leaks.empty() || memory.empty() ? "" : "; ") + memory + note);
    return Pass(std::to_string(kCycles) + " cycles" + note);
}

constexpr int kScriptPasses = 4;
constexpr double kSlowSeconds = 5.0;

double Seconds()
{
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
    double slowestSeconds = -1;
    HeldReply held;
    // GDI and USER objects at every command; kernel handles and memory, which
    // cost far more to count, once a pass.
    ResourceCounts last = CountGuiObjects();
    for (int pass = 1; pass <= kScriptPasses; ++pass) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            std::string problem = CheckHeldReply(held);
            if (!problem.empty())
                return Fail(problem);
            const std::string command =
                CommandName(i, commands[i]) + (pass > 1 ? " (pass " + std::to_string(pass) + ")" : "");
            // The counts after the command before: nothing between makes objects.
            const ResourceCounts before = last;
            Step(command);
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
            growth[i].push_back({after.gdiObjects - before.gdiObjects, after.userObjects - before.userObjects, 0, 0});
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
    const std::string problem = CheckHeldReply(held);
    if (!problem.empty())
        return Fail(problem);
    if (!UnloadWithConsent(""))
        return Fail(RefusedText(" after the script"));
    // A command that adds objects every time it runs, after its first run, leaks.
    std::string leaks;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        for (ResourceKind kind : {ResourceKind::GdiObjects, ResourceKind::UserObjects}) {
            double least = 1e9;
            for (int pass = 1; pass < kScriptPasses; ++pass)
                least = std::min(least, CountOf(growth[i][pass], kind));
            if (least >= 1) {
                leaks += (leaks.empty() ? "" : "; ") + CommandName(i, commands[i]) + " leaks "
                         + DescribeAmount(kind, least) + " each time it runs";
            }
        }
    }
    // Handles and memory are judged by the pass: a command's growth of
    // memory is too small to see, and handles cost too much to count at each.
    const std::string memory =
        DescribeLeaks(afterPass, passNumbers, ("a pass of the " + std::to_string(commands.size()) + " lines").c_str(),
                      {ResourceKind::KernelHandles, ResourceKind::PrivateBytes});
    if (!memory.empty())
        leaks += (leaks.empty() ? "" : "; ") + memory;
    if (!leaks.empty())
        return Fail(leaks);
    if (!slow.empty())
        return Pass(slow);
    std::string detail = std::to_string(commands.size()) + " lines, " + std::to_string(kScriptPasses) + " passes";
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

bool Exports(HMODULE module, const char* name) { return GetProcAddress(module, name) != nullptr; }

// What of the host's service state is not at its start value.
std::string ServicesNotReset()
{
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
    if (IsPluginLoaded())
        return Fail(RefusedText(""));
    const std::string left = ServicesNotReset();
    if (!left.empty())
        return Fail("after the unload the host did not reset " + left);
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
    if (!options.script.empty() && !ReadScriptCommands(options.script, lines, why))
        return Fail(why);
    for (const std::string& line : WordLines())
        lines.push_back(line);
    if (!Load(options, "", why))
        return Fail(why);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Step(CommandName(i, lines[i]));
        const std::string problem = Send(lines[i], CommandName(i, lines[i]));
        if (!problem.empty())
            return Fail(problem);
    }
    if (!UnloadWithConsent(""))
        return Fail(RefusedText(""));
    return Pass();
}

}  // namespace

TestResult RunTestHere(const std::string& name, const RunOptions& options, RunOutput runOutput)
{
    // The DLL itself is validated, from its own file: a child that is ended
    // by force would leave a copy behind.
    SetShadowCopies(false);
    output = runOutput;
    currentTest = name;
    currentStep.clear();
    tracing = options.trace;
    const std::size_t separator = options.plugin.find_last_of("\\/");
    pluginName = separator == std::string::npos ? options.plugin : options.plugin.substr(separator + 1);
    firstBox.clear();
    boxCount = 0;
    SetFrontEnd(&checkerFrontEnd);
    // A log that grows with every command would read as the plug-in's leak.
    KeepSessionLog(false);
    // A fault's report goes to the temporary folder, not beside the program.
    char folder[MAX_PATH] = "";
    if (GetTempPathA(MAX_PATH, folder) != 0)
        SetCrashReportPath((std::string(folder) + "kalvos-check-crash.txt").c_str());
    if (options.trace)
        StartServiceTrace(runOutput);
    const double start = Seconds();
    TestResult result;
    if (name == "load-unload")
        result = LoadUnloadTest(options);
    else if (name == "script")
        result = ScriptTest(options);
    else if (name == "words")
        result = WordsTest(options);
    else if (name == "unload-consent")
        result = UnloadConsentTest(options);
    else if (name == "older-generation")
        result = OlderGenerationTest(options);
    else if (name == "cpp-exceptions")
        result = CppExceptionsTest(options);
    else
        result = Fail("no such test");
    // A box of the host (a fault, a library that cannot be let go) is a
    // finding even where the test went on.
    if (result.outcome != Outcome::Fail && boxCount > 0) {
        result = Fail("the host showed the box " + firstBox
                      + (boxCount > 1 ? " (and " + std::to_string(boxCount - 1) + " more)" : ""));
    }
    // A plug-in that would not go must not stay for the next test.
    if (IsPluginLoaded())
        ForgetPlugin();
    if (options.trace)
        StopServiceTrace();
    result.seconds = Seconds() - start;
    return result;
}

namespace {

void PrintLine(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(protocol, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

void RunChild(const std::string& name, const RunOptions& options)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ReportFault);
    // A plug-in's fault ends the child, and ReportFault tells the driver.
    SetFaultGuardActive(false);
    SetAppInstance(GetModuleHandleA(nullptr));
    // What the plug-in prints goes with its standard error, where the
    // checker reads it when the child ends.
    // A copy: the runtime closes the handle it moves stdout from.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &protocol, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    const TestResult result = RunTestHere(name, options, PrintLine);
    PrintLine(ResultLine(result));
    // The plug-in is gone; nothing of it may run at the process's end.
    TerminateProcess(GetCurrentProcess(), 0);
    for (;;)
        Sleep(INFINITE);
}
