#include "host/plugin/hang_watch.h"

#include <atomic>
#include <cstring>
#include <string>

#include "host/base/background_waits.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/entry_failure_text.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/shadow_copy.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/thread_faults.h"
#include "host/resources/resource.h"

namespace {

// A thread that takes a sent message within this time is not stuck.
constexpr UINT kProbeMs = 250;
// Abandoning waits this long, in steps, for the thread to be in the
// plug-in's own code, then abandons it wherever it is.
constexpr int kAbandonSteps = 50;
constexpr DWORD kAbandonStepMs = 20;
// A thread sent to the recovery point gets there within this time, unless
// it waits inside the system.
constexpr int kLeaveSteps = 100;

struct HangWatch {
    bool on;  // its wait is on the host's background thread
    HANDLE watched;   // the thread whose calls it watches
    HANDLE wake;      // the limit changed
    HWND probe;       // a message-only window of the watched thread
    std::atomic<DWORD> limitMs;
    std::atomic<LONG> serial;    // odd while a call runs
    std::atomic<DWORD> started;  // tick count at the call's start
    const WatchedCall* call;
    int depth;  // of the call's guard
    int nesting;
    LONG asking;      // the call the box asks about
    LONG abandoning;  // a call sent to its recovery point whose thread waits inside the system
    int abandonedSeconds;
    // A call asked about, or found taking messages, is timed again from then.
    LONG timedAgain;
    DWORD timedFrom;
};

HangWatch watch;

// What the box names, read while the watched thread is suspended.
struct Look {
    char dllPath[kTextSize];
    const char* entry;
    bool isCommand;
    char commandLine[kTextSize];
    DWORD address;
};

void CopyBounded(char* out, const char* text)
{
    std::size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < kTextSize; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

// Nothing here may allocate or take a lock: the suspended thread may hold one.
bool LookWhileSuspended(LONG serial, Look* look)
{
    if (watch.serial.load(std::memory_order_acquire) != serial)
        return false;
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_CONTROL;
    if (!GetThreadContext(watch.watched, &context))
        return false;
    const WatchedCall* call = watch.call;
    CopyBounded(look->dllPath, call->dllPath);
    look->entry = call->entry;
    look->isCommand = call->isCommand;
    look->commandLine[0] = '\0';
    if (call->isCommand)
        CopyLastSessionLine(*call->session, look->commandLine, kTextSize);
    look->address = context.Eip;
    return true;
}

bool LookAt(LONG serial, Look* look)
{
    if (SuspendThread(watch.watched) == static_cast<DWORD>(-1))
        return false;
    const bool seen = LookWhileSuspended(serial, look);
    ResumeThread(watch.watched);
    return seen;
}

HangFormats LoadHangFormats()
{
    return {ResText(IDS_HANG_RUNNING),  ResText(IDS_FAULT_COMMAND), ResText(IDS_HANG_WHERE),
            ResText(IDS_HANG_NO_MODULE), ResText(IDS_HANG_QUESTION), ResText(IDS_HANG_PLACE),
            ResText(IDS_HANG_LOCKS)};
}

int SecondsSinceStart() { return static_cast<int>((GetTickCount() - watch.started.load()) / 1000); }

BOOL CALLBACK EndBox(HWND window, LPARAM)
{
    char name[16] = "";
    if (GetClassNameA(window, name, sizeof name) > 0 && strcmp(name, "#32770") == 0)
        EndDialog(window, IDCANCEL);
    return TRUE;
}

// A call that returns while its box is up needs no answer. The other
// waits of the watch's thread go on meanwhile: the plug-in's text still comes.
void CALLBACK EndBoxOfReturnedCall(HWND, UINT, UINT_PTR, DWORD)
{
    ServeBackgroundWaits(0);
    if (watch.serial.load(std::memory_order_acquire) != watch.asking)
        EnumThreadWindows(GetCurrentThreadId(), EndBox, 0);
}

int LimitSeconds() { return static_cast<int>(watch.limitMs.load() / 1000); }

HangFacts FactsOf(const Look& look)
{
    FaultRecord place = {};
    place.address = look.address;
    DescribeFaultAddress(&place);
    // A copy's module is named as the user's file, so its offset leads to the build.
    return {FileNamePart(look.dllPath), look.entry,  look.isCommand ? look.commandLine : nullptr,
            SecondsSinceStart(),        ShownModuleName(place.module), place.offset,
            place.address};
}

// Yes or No; IDCANCEL when the call returned meanwhile.
int AskYesOrNo(LONG serial, const std::string& text)
{
    const std::string caption = ResText(IDS_HANG_CAPTION);
    watch.asking = serial;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, EndBoxOfReturnedCall);
    const int answer = MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                                   MB_YESNO | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    KillTimer(nullptr, timer);
    return answer;
}

int Ask(LONG serial, const Look& look)
{
    return AskYesOrNo(serial, ComposeHangQuestion(LoadHangFormats(), FactsOf(look), LimitSeconds()));
}

// Cut off inside the plug-in's own code, the call leaves nothing of the
// host's or the platform's half done; a thread that never gets there (it
// waits in the platform) is abandoned wherever it is.
// True when the thread was sent to the recovery point, or the call ended.
bool Abandon(LONG serial)
{
    const HMODULE module = watch.call->module;
    for (int step = 1; step <= kAbandonSteps; ++step) {
        if (SuspendThread(watch.watched) == static_cast<DWORD>(-1))
            return false;
        bool redirected = false;
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        const bool stillRunning = watch.serial.load(std::memory_order_acquire) == serial;
        if (stillRunning && GetThreadContext(watch.watched, &context)
            && (step == kAbandonSteps || InModule(module, context.Eip))) {
            const int seconds = SecondsSinceStart();
            redirected = RedirectToRecovery(&context, watch.depth, kHangAbandonedCode)
                         && SetThreadContext(watch.watched, &context);
            if (redirected)
                watch.abandonedSeconds = seconds;
        }
        ResumeThread(watch.watched);
        if (redirected || !stillRunning)
            return true;
        ServeBackgroundWaits(kAbandonStepMs);
    }
    return false;
}

bool EndsWithin(int steps, LONG serial)
{
    for (int step = 0; step < steps; ++step) {
        if (watch.serial.load(std::memory_order_acquire) != serial)
            return true;
        ServeBackgroundWaits(kAbandonStepMs);
    }
    return false;
}

// The thread waits inside the system with the recovery point pending: the
// user may end the program rather than wait, with the crash report written.
void AskToEndTheProgram(LONG serial, const Look& look)
{
    if (AskYesOrNo(serial, FormatResText(IDS_HANG_STUCK, LimitSeconds())) != IDYES)
        return;
    const std::string facts = ComposeHangFacts(LoadHangFormats(), FactsOf(look)) + "\r\n" + ResText(IDS_HANG_ENDED);
    WriteCrashReport(ComposeCrashReport(CrashReportHeading(), facts, ResText(IDS_REPORT_LINES),
                                        RecentSessionLines(*watch.call->session, kReportLines)));
    TerminateProcess(GetCurrentProcess(), 1);
}

// A watched thread that still takes messages shows a box or pumps its own
// loop: its user can still act.
bool TakesMessages()
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(watch.probe, WM_NULL, 0, 0, SMTO_NORMAL, kProbeMs, &result) != 0;
}

void Confront(LONG serial)
{
    // Where it was before it was sent back; later it seems to be at the
    // recovery point already.
    static Look stuckAt;
    if (serial == watch.abandoning) {
        AskToEndTheProgram(serial, stuckAt);
        return;
    }
    Look look;
    if (TakesMessages() || !LookAt(serial, &look))
        return;
    if (Ask(serial, look) != IDYES || !Abandon(serial) || EndsWithin(kLeaveSteps, serial))
        return;
    watch.abandoning = serial;
    stuckAt = look;
    AskToEndTheProgram(serial, stuckAt);
}

// The wake event's call, and its timeout's: the time left of the call in
// progress, if any, after confronting one that ran past the limit.
DWORD WatchCalls(void*)
{
    for (;;) {
        const DWORD limit = watch.limitMs.load();
        const LONG serial = watch.serial.load(std::memory_order_acquire);
        if (limit == 0)
            return kNoTimeout;
        // A call that starts meanwhile is seen within the limit, timed from its start.
        if ((serial & 1) == 0)
            return limit;
        const DWORD from = serial == watch.timedAgain ? watch.timedFrom : watch.started.load();
        const DWORD elapsed = GetTickCount() - from;
        if (watch.serial.load(std::memory_order_acquire) != serial)
            continue;
        if (elapsed < limit)
            return limit - elapsed;
        Confront(serial);
        watch.timedAgain = serial;
        watch.timedFrom = GetTickCount();
        return limit;
    }
}

bool StartWatch()
{
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &watch.watched,
                         THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION,
                         FALSE, 0))
        return false;
    watch.probe = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    watch.wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    watch.on = watch.wake != nullptr && AddBackgroundWait(watch.wake, WatchCalls, nullptr) != 0;
    return watch.on;
}

}  // namespace

void WatchPluginCalls(int seconds)
{
    const DWORD limit = seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : 0;
    watch.limitMs.store(limit);
    if (!watch.on && (limit == 0 || !StartWatch()))
        return;
    SetEvent(watch.wake);
}

void BeginWatchedCall(const WatchedCall* call)
{
    if (!watch.on || watch.nesting++ > 0)
        return;
    watch.call = call;
    watch.depth = GuardDepth() + 1;
    watch.started.store(GetTickCount(), std::memory_order_relaxed);
    watch.serial.store(watch.serial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void EndWatchedCall()
{
    if (!watch.on || --watch.nesting > 0)
        return;
    watch.serial.store(watch.serial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

std::string DescribeAbandonedCall(const char* dll, const char* entry, const char* commandLine, FaultRecord* fault)
{
    DescribeFaultAddress(fault);
    const HangFacts facts = {dll,           entry,         commandLine, watch.abandonedSeconds, ShownModuleName(fault->module),
                             fault->offset, fault->address};
    return ComposeHangFacts(LoadHangFormats(), facts);
}
