#include "runner/watchdog.h"

#include <windows.h>

#include <cstdio>

#include "host/base/resource_text.h"
#include "host/resources/resource.h"

namespace {

struct Watchdog {
    CRITICAL_SECTION lock;
    HANDLE changed;  // set when a step starts, pauses or the run ends
    HANDLE thread;
    DWORD limitMs;
    int exitCode;
    bool watching;
    bool stopping;
    DWORD stepStart;  // tick count; unsigned differences survive the wrap
    int step;
    StepNamer name;
    // Loaded at the start: finding a resource takes the loader's lock, which
    // a DllMain that never returns holds for good.
    char timeoutFormat[kTextSize];
    void (*lastWords)();
};

Watchdog* watchdog;

// The report goes out with WriteFile: the stuck thread may hold nothing of
// ours, but the C runtime's stream locks are not worth the risk.
void WriteError(const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

[[noreturn]] void EndTheRun(const std::string& label)
{
    char text[kTextSize + 32];
    snprintf(text, sizeof text, watchdog->timeoutFormat, static_cast<int>(watchdog->limitMs / 1000));
    // What the run printed so far is part of the report.
    fflush(stdout);
    WriteError(std::string(text) + "\n" + label + "\n");
    if (watchdog->lastWords != nullptr)
        watchdog->lastWords();
    // The plug-in's thread cannot be asked to stop; the process ends under it.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(watchdog->exitCode));
    ExitProcess(static_cast<UINT>(watchdog->exitCode));
}

DWORD WINAPI WatchSteps(void* started)
{
    SetEvent(started);
    for (;;) {
        EnterCriticalSection(&watchdog->lock);
        const bool stopping = watchdog->stopping;
        const bool watching = watchdog->watching;
        const DWORD elapsed = GetTickCount() - watchdog->stepStart;
        const int step = watchdog->step;
        LeaveCriticalSection(&watchdog->lock);
        if (stopping)
            return 0;
        DWORD wait = INFINITE;
        if (watching) {
            if (elapsed >= watchdog->limitMs)
                EndTheRun(watchdog->name(step));
            wait = static_cast<DWORD>(watchdog->limitMs - elapsed);
        }
        WaitForSingleObject(watchdog->changed, wait);
    }
}

void Update(bool watching, const int* step)
{
    if (watchdog == nullptr)
        return;
    EnterCriticalSection(&watchdog->lock);
    const bool wasWatching = watchdog->watching;
    watchdog->watching = watching;
    watchdog->stepStart = GetTickCount();
    if (step != nullptr)
        watchdog->step = *step;
    LeaveCriticalSection(&watchdog->lock);
    // A clock that runs on only restarts: the thread finds the later start
    // when it wakes, so a step costs no wake-up.
    if (watching != wasWatching)
        SetEvent(watchdog->changed);
}

}  // namespace

void StartWatchdog(int seconds, int exitCode, StepNamer name, void (*lastWords)())
{
    if (seconds <= 0 || watchdog != nullptr)
        return;
    watchdog = new Watchdog{};
    InitializeCriticalSection(&watchdog->lock);
    watchdog->changed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    watchdog->limitMs = static_cast<DWORD>(seconds) * 1000;
    watchdog->exitCode = exitCode;
    watchdog->name = name;
    LoadResText(AppInstance(), IDS_RUN_TIMEOUT, watchdog->timeoutFormat, kTextSize);
    watchdog->lastWords = lastWords;
    watchdog->stepStart = GetTickCount();
    // A thread starts by telling every DLL, under the loader's lock: only once
    // it runs can a DllMain that never returns not keep it from watching.
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    watchdog->thread = CreateThread(nullptr, 0, WatchSteps, started, 0, nullptr);
    if (watchdog->thread != nullptr)
        WaitForSingleObject(started, INFINITE);
    CloseHandle(started);
}

void WatchStep(int step) { Update(true, &step); }

void PauseWatchdog() { Update(false, nullptr); }

void StopWatchdog()
{
    if (watchdog == nullptr)
        return;
    EnterCriticalSection(&watchdog->lock);
    watchdog->stopping = true;
    LeaveCriticalSection(&watchdog->lock);
    SetEvent(watchdog->changed);
    WaitForSingleObject(watchdog->thread, INFINITE);
    CloseHandle(watchdog->thread);
    CloseHandle(watchdog->changed);
    DeleteCriticalSection(&watchdog->lock);
    delete watchdog;
    watchdog = nullptr;
}
