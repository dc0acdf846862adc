#include "host/plugin/plugin_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/plugin/command_words.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/entry_call.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/hang_watch.h"
#include "host/plugin/library_search.h"
#include "host/plugin/number_text.h"
#include "host/plugin/plugin_windows.h"
#include "host/plugin/session_record.h"
#include "host/plugin/shadow_copy.h"
#include "host/plugin/thread_faults.h"
#include "host/plugin/way_out.h"
#include "host/plugin/way_out_text.h"
#include "host/resources/resource.h"
#include "host/services/pause_box.h"
#include "host/services/runtime_text.h"
#include "host/services/service_tables.h"

static HMODULE pluginModule;
static KalvosH_CommandProc commandEntry;
static int commandNumber;
static const char* lastReply;
static PluginBlock pluginBlock;
// The plug-in's own float control words, from its DLL start-up on.
static FloatControl pluginFloat;
static WatchedCall watchedCall;
// The loaded plug-in's image, for the messages that go to its code.
static struct {
    DWORD low;
    DWORD high;
} pluginCode;

// Replies and the title live in the plug-in's memory. They are copied inside
// the guarded call that returned them, so a bad pointer faults there, as the
// plug-in's fault, and the host reads only its copies afterwards.
// The room is kept, so a script's reply is copied without allocating.
struct KeptText {
    std::vector<char> text;
    bool given = false;
};
static KeptText keptReply;
static KeptText keptTitle;

static void Keep(KeptText* kept, const char* text)
{
    kept->given = text != nullptr;
    CopyIntoRoom(&kept->text, text != nullptr ? text : "");
}

static const char* TextOf(const KeptText& kept) { return kept.given ? kept.text.data() : nullptr; }

static int runDepth;

// The session of the plug-in loaded last: its full path and the last lines
// sent to it, kept after a fault for the report and Save Commands as Script.
static char sessionPath[kTextSize];
static SessionRecord sessionLines;

// Why the last LoadPlugin failed.
static DWORD loadError;
static FaultRecord loadFault;

PluginRun::PluginRun() { ++runDepth; }

PluginRun::~PluginRun()
{
    if (--runDepth == 0)
        FrontEndRunEnded();
}

bool IsPluginRunning() { return runDepth > 0; }

bool IsPluginLoaded() { return pluginModule != nullptr; }

int CommandNumber() { return commandNumber; }

const char* LastReply() { return lastReply; }

const char* PluginTitle() { return TextOf(keptTitle); }

HMODULE PluginModule() { return pluginModule; }

PluginBlock* CurrentPluginBlock() { return &pluginBlock; }

const char* SessionPluginPath() { return sessionPath; }

DWORD LastLoadError() { return loadError; }

const FaultRecord& LastLoadFault() { return loadFault; }

void ForgetPlugin()
{
    if (pluginModule != nullptr && FreeLibrary(pluginModule))
        NotePluginFileReleased();
    pluginModule = nullptr;
    commandEntry = nullptr;
}

template <typename Entry> static Entry FindEntry(const char* name)
{
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(pluginModule, name)));
}

// Runs call, a lambda, under the fault guard; false when it faulted.
template <typename Call> static bool CallGuarded(Call& call, FaultRecord* fault)
{
    return GuardedCall([](void* context) { (*static_cast<Call*>(context))(); }, &call, fault);
}

// A call of the platform's loader that runs the plug-in's DLL start-up or end.
template <typename Call> static bool CallLoaderGuarded(Call& call, FaultRecord* fault, FaultRecord* seen)
{
    return GuardedLoaderCall([](void* context) { (*static_cast<Call*>(context))(); }, &call, fault, seen,
                             &pluginFloat);
}

static void ShowStatus(UINT textId) { ShowStatusResText(textId); }

// The input box follows the plug-in, and so does the record of typed lines.
static void StartOrEndSession(int loaded)
{
    FrontEndEnableInput(loaded);
    FrontEndPluginSession(loaded);
}

static FaultFormats LoadFaultFormats()
{
    return {ResText(IDS_FAULT_PLACE),   ResText(IDS_FAULT_COMMAND),   ResText(IDS_FAULT_EXCEPTION),
            ResText(IDS_FAULT_ADDRESS), ResText(IDS_FAULT_NO_MODULE), ResText(IDS_FAULT_AFTER),
            ResText(IDS_FAULT_REPORT),  ResText(IDS_FAULT_NO_REPORT), ResText(IDS_WAY_OUT_PLACE),
            ResText(IDS_WAY_OUT),       ResText(IDS_RUNTIME_LINES)};
}

std::string DescribeWayOut(const FaultRecord& fault, const std::vector<std::string>& runtimeLines)
{
    const WayOutFormats formats = {ResText(IDS_WAY_OUT_CALLED), ResText(IDS_WAY_OUT_ABORTED),
                                   ResText(IDS_WAY_OUT_SIGNAL), ResText(IDS_WAY_OUT_ESCAPED),
                                   ResText(IDS_WAY_OUT_TERMINATED)};
    return DescribeWayOut(formats, fault.code, fault.wayOutValue, runtimeLines);
}

static FaultFacts FactsOf(const char* dll, const char* entry, const char* commandLine, const FaultRecord& fault,
                          const std::vector<std::string>& runtimeLines = {})
{
    unsigned nameId = FaultNameId(fault.code);
    const UINT framesId = fault.frames == kChainBroken        ? IDS_FAULT_CHAIN_BROKEN
                          : fault.frames == kStackOverwritten ? IDS_FAULT_STACK_OVERWRITTEN
                                                              : 0;
    // A copy's module is named as the user's file, so its offset leads to the build.
    FaultFacts facts = {dll,        entry,        commandLine,  ResText(nameId != 0 ? nameId : IDS_FAULT_UNKNOWN),
                        fault.code, ShownModuleName(fault.module), fault.offset, fault.address, "", runtimeLines};
    if (IsWayOutCode(fault.code))
        facts.wayOut = DescribeWayOut(fault, runtimeLines);
    if (framesId != 0)
        facts.frames = ResText(framesId);
    return facts;
}

std::string DescribeFault(const char* dll, const char* entry, const char* commandLine, const FaultRecord& fault)
{
    return ComposeFaultFacts(LoadFaultFormats(), FactsOf(dll, entry, commandLine, fault));
}

std::string DescribeException(const FaultRecord& fault)
{
    return ComposeExceptionLines(LoadFaultFormats(), FactsOf("", "", nullptr, fault));
}

std::string DescribeThreadFault(const char* dll, const FaultRecord& fault)
{
    return FormatResText(IDS_FAULT_THREAD_PLACE, dll) + "\r\n" + DescribeException(fault);
}

std::vector<std::string> SessionLines() { return KeptSessionLines(sessionLines); }

bool ReserveSessionLines(std::size_t bytes) { return ReserveSessionRoom(&sessionLines, bytes); }

std::vector<std::string> ReportedSessionLines() { return RecentSessionLines(sessionLines, kReportLines); }

// A path with a folder, absolute or relative, lets the library's own folder
// be searched for the DLLs it needs (library_search.h); a bare name keeps the
// platform's search. A copy lies beside its original, so the same folder is
// searched.
static HMODULE LoadPluginLibrary(const char* path)
{
    char file[kTextSize];
    ChoosePluginFile(path, file);
    return HasLibraryFolder(file) ? LoadLibraryExA(file, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : LoadLibraryA(file);
}

// The user's file, not the copy that was mapped for it.
static void NoteSessionPath(HMODULE module)
{
    if (IsPluginCopyLoaded()) {
        lstrcpynA(sessionPath, PluginSourcePath(), kTextSize);
        return;
    }
    if (GetModuleFileNameA(module, sessionPath, kTextSize) >= static_cast<DWORD>(kTextSize))
        sessionPath[0] = '\0';
}

// After a fault the plug-in is never called again. Its services are reset as
// at an unload, and the library is released when no call of it is left on the
// stack: a release runs its DllMain, which is guarded too, and a later Reload
// then gets a fresh copy, not the one whose state the fault left behind.
// describe: what the box and the crash report say happened, asked once the
// plug-in is let go and its runtime has said its last; afterId: what the
// host did. released: the fault happened in the release itself.
static void LetFailedPluginGo(const std::function<std::string()>& describe, bool released,
                              UINT afterId = IDS_FAULT_AFTER)
{
    HMODULE faulted = pluginModule;
    const bool copyLoaded = IsPluginCopyLoaded();
    pluginModule = nullptr;
    commandEntry = nullptr;

    // Each step on its own, so that a fault in one (the services may hold
    // what the plug-in broke) leaves the others done.
    FaultRecord resetFault;
    auto resetServices = [] { ResetServices(); };
    CallGuarded(resetServices, &resetFault);
    pluginBlock.title = nullptr;
    auto endSession = [] { StartOrEndSession(0); };
    CallGuarded(endSession, &resetFault);
    auto showNoPlugin = [] { FrontEndUpdateTitle(0, nullptr, 0); };
    CallGuarded(showNoPlugin, &resetFault);

    if (!released && GuardDepth() == 0) {
        // Its windows would call into a module that is gone.
        auto destroyWindows = [faulted] { DestroyPluginWindows(faulted); };
        CallGuarded(destroyWindows, &resetFault);
        FaultRecord releaseFault;
        FaultRecord seen;
        auto release = [&] { released = FreeLibrary(faulted) != FALSE; };
        if (!CallLoaderGuarded(release, &releaseFault, &seen))
            released = false;
    }
    if (released)
        NotePluginFileReleased();

    // What the runtime wrote up to the fault, its unload included (gfortran
    // writes what it holds when its DLL goes), is part of the facts.
    AwaitRuntimeText();
    const std::string facts = describe();
    std::string report =
        ComposeCrashReport(CrashReportHeading(), facts, ResText(IDS_REPORT_LINES), ReportedSessionLines());
    bool written = WriteCrashReport(report);
    std::string after = ResText(afterId);
    if (!released)
        after += "\r\n" + ResText(copyLoaded ? IDS_FAULT_LEFT_COPY : IDS_FAULT_LEFT_MAPPED);
    std::string box = ComposeFaultBox(LoadFaultFormats(), facts, after, CrashReportPath(), written);
    // A new build that faults while its file opens may go back to the one that worked.
    const bool wayBack = WayBackOffered();
    if (wayBack)
        box += "\r\n\r\n" + WayBackQuestion();
    std::string caption = ResText(IDS_FAULT_CAPTION);
    FaultRecord boxFault;
    int answer = IDOK;
    auto show = [&] {
        answer = ShowOwnedFrontEndBox(box.c_str(), caption.c_str(), (wayBack ? MB_YESNO : MB_OK) | MB_ICONERROR);
    };
    CallGuarded(show, &boxFault);
    if (wayBack && answer == IDYES)
        ChooseWayBack();
    FrontEndPluginFaulted();
}

static std::string PluginFileName()
{
    char path[kTextSize] = "";
    lstrcpynA(path, sessionPath, kTextSize);
    return FileNamePart(path);
}

static void ContainPluginFault(const char* entry, const char* commandLine, const FaultRecord& fault,
                               bool released = false)
{
    const std::string dll = PluginFileName();
    LetFailedPluginGo(
        [&] {
            return ComposeFaultFacts(LoadFaultFormats(),
                                     FactsOf(dll.c_str(), entry, commandLine, fault, LastRuntimeLines()));
        },
        released);
}

// A call of the entry point name did not return as it should: it took
// bytesTaken of the stack (returned), or faulted or was abandoned as hung
// (*fault). A command's line is its session's last.
static void LetFailedCallGo(const char* name, bool isCommand, bool returned, int bytesTaken, FaultRecord* fault)
{
    const std::string commandLine = isCommand ? LastSessionLine(sessionLines) : std::string();
    const char* line = isCommand ? commandLine.c_str() : nullptr;
    const std::string dll = PluginFileName();
    // Told while the DLL is still there: the place of an abandoned call is
    // looked up in its module.
    if (returned) {
        const std::string facts = DescribeStdcallEntry(dll.c_str(), name, line, bytesTaken);
        LetFailedPluginGo([&] { return facts; }, false);
    } else if (fault->code == kHangAbandonedCode) {
        const std::string facts = DescribeAbandonedCall(dll.c_str(), name, line, fault);
        LetFailedPluginGo([&] { return facts; }, false);
    } else
        ContainPluginFault(name, line, *fault);
}

// Calls one of the plug-in's entry points with arguments; false when the
// call faulted, was abandoned as hung or turned out __stdcall, and then the
// plug-in has been let go.
static bool CallEntry(const char* name, const void* entry, std::initializer_list<DWORD> arguments, DWORD* result,
                      void (*keep)(DWORD result) = nullptr, bool isCommand = false)
{
    // Three at most, each copied on its own: a script's line pays no copying routine.
    const DWORD* given = arguments.begin();
    const std::size_t count = arguments.size();
    EntryCall call = {
        entry, {count > 0 ? given[0] : 0, count > 1 ? given[1] : 0, count > 2 ? given[2] : 0}, keep, 0, 0};
    watchedCall = {sessionPath, pluginModule, name, &sessionLines, isCommand};
    // A command's notice came with its whole line, before the line was cut.
    if (!isCommand)
        NoteCallBegins(name, nullptr);
    FaultRecord fault;
    const bool returned = CallPluginEntry(&call, watchedCall, &pluginFloat, &fault);
    if (returned && call.bytesTaken == 0) {
        *result = call.result;
        return true;
    }
    LetFailedCallGo(name, isCommand, returned, call.bytesTaken, &fault);
    return false;
}

// What the plug-in handed over is copied inside its guarded call.
static void KeepReply(DWORD reply) { Keep(&keptReply, reinterpret_cast<const char*>(reply)); }

static void KeepLoadTexts(DWORD reply)
{
    KeepReply(reply);
    Keep(&keptTitle, pluginBlock.title);
}

static void KeepCommandTexts(DWORD reply)
{
    KeepReply(reply);
    TakePauseBoxTexts();
}

template <typename Entry> static const void* EntryAddress(Entry entry) { return reinterpret_cast<const void*>(entry); }

template <typename Pointer> static DWORD Argument(Pointer* pointer) { return reinterpret_cast<DWORD>(pointer); }

bool ContainPendingThreadFault()
{
    if (!PluginThreadFaultPending() || GuardDepth() > 0)
        return false;
    FaultRecord fault;
    if (!TakePluginThreadFault(&fault) || !IsPluginLoaded())
        return false;
    const std::string dll = PluginFileName();
    LetFailedPluginGo([&] { return DescribeThreadFault(dll.c_str(), fault); }, false, IDS_FAULT_THREAD_AFTER);
    return true;
}

template <typename Call> static bool CallCallbackGuarded(Call& call, FaultRecord* fault, DWORD low, DWORD high)
{
    return GuardedCallbackCall([](void* context) { (*static_cast<Call*>(context))(); }, &call, fault, low, high);
}

bool DispatchPluginMessage(MSG* message, void (*dispatch)(MSG* message))
{
    const PluginTarget target = PluginTargetOf(message, pluginModule != nullptr ? pluginCode.low : 0,
                                               pluginModule != nullptr ? pluginCode.high : 0);
    if (target == PluginTarget::none)
        return false;
    FaultRecord fault;
    auto step = [message, dispatch] { dispatch(message); };
    if (target == PluginTarget::window) {
        if (!CallGuarded(step, &fault))
            ContainPluginFault(ResText(IDS_FAULT_WINDOW_PROC).c_str(), nullptr, fault);
        return true;
    }
    // The platform's dispatch of a timer swallows a fault in its callback:
    // one in the plug-in's code is taken first.
    if (!CallCallbackGuarded(step, &fault, pluginCode.low, pluginCode.high)) {
        KillTimer(message->hwnd, message->wParam);
        ContainPluginFault(ResText(IDS_FAULT_TIMER_PROC).c_str(), nullptr, fault);
    }
    return true;
}

// True when the DLL exports something that a load or a typed line can call.
static bool HasEntryPoints()
{
    return FindEntry<FARPROC>("KalvosH_Load") != nullptr || FindEntry<FARPROC>("KalvosH_Start") != nullptr
           || FindEntry<FARPROC>("KalvosH_Command") != nullptr;
}

// The current generation gets KalvosH_Load alone; the older one the graphics
// group and KalvosH_Start, each when present. False after a fault.
static bool CallLoadEntries(int reserved)
{
    DWORD reply = 0;
    const DWORD zeroOrReserved = static_cast<DWORD>(reserved);
    if (auto load = FindEntry<KalvosH_LoadProc>("KalvosH_Load")) {
        ShowStatus(IDS_LOAD_CALLED);
        if (!CallEntry("KalvosH_Load", EntryAddress(load),
                       {zeroOrReserved, Argument(&pluginBlock), Argument(&hostServiceTable)}, &reply, KeepLoadTexts))
            return false;
        ShowReply(TextOf(keptReply));
        return true;
    }
    if (auto group = FindEntry<KalvosH_FunctionGroup_GraphicsProc>("KalvosH_FunctionGroup_Graphics")) {
        ShowStatus(IDS_GROUP_RAN);
        if (!CallEntry("KalvosH_FunctionGroup_Graphics", EntryAddress(group), {Argument(&graphicsFunctionGroup)},
                       &reply))
            return false;
    }
    if (auto start = FindEntry<KalvosH_StartProc>("KalvosH_Start")) {
        ShowStatus(IDS_LOAD_CALLED);
        if (!CallEntry("KalvosH_Start", EntryAddress(start), {zeroOrReserved, Argument(&pluginBlock)}, &reply,
                       KeepLoadTexts))
            return false;
        ShowReply(TextOf(keptReply));
    }
    return true;
}

int LoadPlugin(const char* path, int reserved)
{
    PluginRun run;
    HMODULE module = nullptr;
    FaultRecord fault;
    // What its DLL start-up leaves is the plug-in's own.
    pluginFloat = {};
    NoteCallBegins("DllMain", nullptr);
    auto load = [&] {
        module = LoadPluginLibrary(path);
        loadError = module == nullptr ? GetLastError() : 0;
    };
    // The text so far belongs to the plug-in before.
    SettleRuntimeText();
    ForgetRuntimeLines();
    StartBindingWaysOut();
    const bool loaded = CallLoaderGuarded(load, &fault, &loadFault);
    StopBindingWaysOut();
    if (!loaded) {
        // The loader let a fault in DllMain through: the library's state is unknown.
        NotePluginFileLoaded(false);
        loadFault = fault;
        loadError = ERROR_DLL_INIT_FAILED;
        return 0;
    }
    NotePluginFileLoaded(module != nullptr);
    if (module == nullptr)
        return 0;
    // A copy that was mapped already brought no notice of its load.
    BindWaysOut(module);
    ShowStatus(IDS_DLL_LOADED);
    NotePluginCallingThread();
    ModuleBounds(module, &pluginCode.low, &pluginCode.high);
    pluginModule = module;
    commandEntry = nullptr;
    commandNumber = 0;
    NoteSessionPath(module);
    ClearSessionRecord(&sessionLines);
    if (!CallLoadEntries(reserved))
        return 1;  // the fault has let the plug-in go
    StartOrEndSession(1);
    if (!HasEntryPoints())
        ShowStatus(IDS_NO_ENTRY_POINTS);
    return 1;
}

// Releases the library; a fault in its DllMain is named like any other.
static bool ReleasePluginLibrary()
{
    char path[kTextSize] = "";
    GetModuleFileNameA(pluginModule, path, kTextSize);
    BOOL freed = FALSE;
    FaultRecord fault;
    FaultRecord seen;
    NoteCallBegins("DllMain", nullptr);
    auto release = [&] { freed = FreeLibrary(pluginModule); };
    bool returned = CallLoaderGuarded(release, &fault, &seen);
    const FaultRecord& met = returned ? seen : fault;
    if (met.code != 0 && path[0] != '\0' && lstrcmpiA(met.module, FileNamePart(path)) == 0) {
        // The library is gone or past use either way: go on as after a release.
        ContainPluginFault(ResText(IDS_FAULT_DLLMAIN).c_str(), nullptr, met, true);
        return true;
    }
    return freed != FALSE;
}

// 1 agrees, 0 refuses (its refusal stays in the status bar), -1 faulted.
static int AskPluginToUnload()
{
    DWORD reply = 0;
    if (auto unload = FindEntry<KalvosH_UnloadProc>("KalvosH_Unload")) {
        ShowStatus(IDS_UNLOAD_CALLED);
        if (!CallEntry("KalvosH_Unload", EntryAddress(unload), {}, &reply, KeepReply))
            return -1;
        if (reply == 0)
            return 1;
        ShowReply(TextOf(keptReply));
        return 0;
    }
    if (auto end = FindEntry<KalvosH_EndProc>("KalvosH_End")) {
        ShowStatus(IDS_UNLOAD_CALLED);
        if (!CallEntry("KalvosH_End", EntryAddress(end), {}, &reply))
            return -1;
        return static_cast<int>(reply) != 0 ? 1 : 0;
    }
    return 1;
}

int UnloadPlugin()
{
    PluginRun run;
    if (!IsPluginLoaded() || ContainPendingThreadFault())
        return 1;
    int agreed = AskPluginToUnload();
    if (agreed < 0)
        return 1;
    if (agreed == 0)
        return 0;
    if (!ReleasePluginLibrary() && ShowResBox(IDS_WARNING_CAPTION, IDS_UNLOAD_FAILED, MB_YESNO) != IDNO)
        return 0;
    NotePluginFileReleased();
    if (!IsPluginLoaded())
        return 1;  // its DllMain faulted, and the fault has reset everything
    ResetServices();
    pluginBlock.title = nullptr;
    Keep(&keptTitle, nullptr);
    StartOrEndSession(0);
    FrontEndUpdateTitle(0, nullptr, 0);
    pluginModule = nullptr;
    commandEntry = nullptr;
    sessionPath[0] = '\0';
    ClearSessionRecord(&sessionLines);
    return 1;
}

constexpr int kShortLineWords = 32;

// Room for a long line's words, kept for the next one: a line that a fault
// cuts off leaves nothing to free.
static char** longLineWords;
static int longLineRoom;

static char** LongLineWords(int count)
{
    if (count > longLineRoom) {
        void* grown = realloc(longLineWords, count * sizeof(char*));
        if (grown == nullptr)
            return nullptr;
        longLineWords = static_cast<char**>(grown);
        longLineRoom = count;
    }
    return longLineWords;
}

// Read before and after every command: only a kept fault costs a call.
static bool ThreadFaultContained() { return PluginThreadFaultPending() && ContainPendingThreadFault(); }

int SendCommand(char* line)
{
    PluginRun run;
    if (ThreadFaultContained())
        return 0;
    if (commandEntry == nullptr) {
        commandEntry = FindEntry<KalvosH_CommandProc>("KalvosH_Command");
        if (commandEntry == nullptr) {
            ShowStatus(IDS_LINE_DROPPED);
            return 0;
        }
        commandNumber = 1;
    }
    // A line without words is not sent. The session records the line whole,
    // before it is cut.
    const char* firstWord = line;
    SkipSet(&firstWord, " ");
    if (*firstWord == '\0')
        return 0;
    // A line the session cannot record is not sent: a saved session would
    // replay something else.
    if (!RecordSessionLine(&sessionLines, line)) {
        ShowResBox(IDS_ERROR_CAPTION, IDS_LINE_NO_MEMORY, MB_OK | MB_ICONERROR);
        return 0;
    }
    LogCommandLine(commandNumber, line);
    // Told while the line is still whole: cutting it puts ends into it.
    NoteCallBegins("KalvosH_Command", line);
    // Short lines, nearly all of them, are cut in one pass and need no
    // allocation. Without its word array the line is not sent.
    char* shortLineWords[kShortLineWords];
    char** words = shortLineWords;
    const int count = SplitCommandWordsWithin(line, words, kShortLineWords);
    if (count > kShortLineWords) {
        words = LongLineWords(count);
        if (words == nullptr) {
            DropLastSessionLine(&sessionLines);
            return 0;
        }
        SplitCommandWordsWithin(line, words, count);
    }
    ShowCommandStatus();
    DWORD result = 0;
    const bool returned = CallEntry("KalvosH_Command", EntryAddress(commandEntry),
                                    {static_cast<DWORD>(count), Argument(words)}, &result, KeepCommandTexts, true);
    if (!returned) {
        lastReply = nullptr;
        return 0;
    }
    const char* reply = reinterpret_cast<const char*>(result);
    lastReply = reply;
    TakeRuntimeText();
    ShowReply(TextOf(keptReply));
    ++commandNumber;
    // A thread of its own faulted meanwhile: the call is over, the plug-in goes.
    if (ThreadFaultContained())
        return 0;
    const int goOn = AskPauseBox(TextOf(keptReply));
    FrontEndCommandEnded();
    return goOn;
}

bool SendCommandsGuarded(void (*body)(void* context), void* context)
{
    const int runsBefore = runDepth;
    FaultRecord fault;
    if (GuardedScope(body, context, &fault))
        return true;
    // The line's call was cut off where it stood, and SendCommand with it.
    EndWatchedCall();
    runDepth = runsBefore;
    lastReply = nullptr;
    LetFailedCallGo(watchedCall.entry, watchedCall.isCommand, false, 0, &fault);
    return false;
}

void ShowReply(const char* reply)
{
    // The front end formats the prefix when it shows the text.
    if (reply == nullptr)
        return;
    LogReply(commandNumber, reply);
    ShowNumberedReply("d%d: ", commandNumber, reply);
}

void ShowCommandStatus()
{
    // Read once: a script shows it at every line.
    static char format[kTextSize];
    static bool formatRead;
    if (!formatRead)
        formatRead = LoadResText(AppInstance(), IDS_COMMAND_CALLED, format, kTextSize) != nullptr;
    ShowNumberedStatusText(format, commandNumber);
}
