#include "host/base/background_waits.h"

namespace {

constexpr int kMaxWaits = 8;

struct Wait {
    int id;  // 0 for a free place
    HANDLE handle;
    BackgroundCallback callback;
    void* context;
    bool timed;
    DWORD due;  // tick count, when timed
    bool busy;  // its callback runs
    bool removed;
};

struct BackgroundWaits {
    bool ready;
    CRITICAL_SECTION lock;
    HANDLE changed;   // the table changed: the thread waits anew
    HANDLE returned;  // a callback returned (manual reset, under lock)
    HANDLE thread;
    DWORD threadId;
    int lastId;
    Wait waits[kMaxWaits];  // under lock
};

BackgroundWaits table;

DWORD Remaining(DWORD due, DWORD now)
{
    const LONG left = static_cast<LONG>(due - now);
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

void FreeRemoved()
{
    for (Wait& wait : table.waits) {
        if (wait.id != 0 && wait.removed && !wait.busy) {
            CloseHandle(wait.handle);
            wait = Wait{};
        }
    }
}

void Dispatch(int index)
{
    Wait& wait = table.waits[index];
    if (wait.id == 0 || wait.removed || wait.busy)
        return;
    wait.busy = true;
    const BackgroundCallback callback = wait.callback;
    void* context = wait.context;
    LeaveCriticalSection(&table.lock);
    const DWORD next = callback(context);
    EnterCriticalSection(&table.lock);
    wait.busy = false;
    wait.timed = next != kNoTimeout;
    wait.due = GetTickCount() + next;
    SetEvent(table.returned);
}

// One wait for whichever comes first, then every wait that is signalled or
// due gets its call: a handle that is always signalled takes no turn of
// another.
void ServeOnce(DWORD limitMs)
{
    HANDLE handles[kMaxWaits + 1];
    int indexes[kMaxWaits + 1];
    int ids[kMaxWaits + 1];
    DWORD count = 0;
    handles[count] = table.changed;
    indexes[count] = -1;
    ids[count++] = 0;
    EnterCriticalSection(&table.lock);
    FreeRemoved();
    const DWORD now = GetTickCount();
    DWORD timeout = limitMs;
    for (int i = 0; i < kMaxWaits; ++i) {
        const Wait& wait = table.waits[i];
        if (wait.id == 0 || wait.removed || wait.busy)
            continue;
        handles[count] = wait.handle;
        indexes[count] = i;
        ids[count++] = wait.id;
        if (wait.timed && Remaining(wait.due, now) < timeout)
            timeout = Remaining(wait.due, now);
    }
    LeaveCriticalSection(&table.lock);
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, timeout) - WAIT_OBJECT_0;
    EnterCriticalSection(&table.lock);
    const DWORD then = GetTickCount();
    for (DWORD n = 1; n < count; ++n) {
        // A callback before may have removed it, and a call it served its place taken.
        const Wait& wait = table.waits[indexes[n]];
        if (wait.id != ids[n] || wait.removed)
            continue;
        // An auto-reset event that woke the wait is reset already.
        const bool signalled = n == woke || WaitForSingleObject(wait.handle, 0) == WAIT_OBJECT_0;
        if (signalled || (wait.timed && Remaining(wait.due, then) == 0))
            Dispatch(indexes[n]);
    }
    LeaveCriticalSection(&table.lock);
}

DWORD WINAPI Serve(void*)
{
    for (;;)
        ServeOnce(INFINITE);
}

bool Ready()
{
    if (table.ready)
        return true;
    InitializeCriticalSection(&table.lock);
    table.changed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    table.returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    table.ready = table.changed != nullptr && table.returned != nullptr;
    return table.ready;
}

// Its callbacks show boxes: a small stack is enough.
bool StartThread()
{
    if (table.thread != nullptr)
        return true;
    table.thread = CreateThread(nullptr, 256 * 1024, Serve, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                &table.threadId);
    return table.thread != nullptr;
}

}  // namespace

int AddBackgroundWait(HANDLE handle, BackgroundCallback callback, void* context)
{
    // The host's thread adds the first wait, before any other can.
    if (!Ready())
        return 0;
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return 0;
    EnterCriticalSection(&table.lock);
    int id = 0;
    for (Wait& wait : table.waits) {
        if (wait.id == 0) {
            if (!StartThread())
                break;
            id = ++table.lastId;
            wait = {id, own, callback, context, false, 0, false, false};
            break;
        }
    }
    LeaveCriticalSection(&table.lock);
    if (id == 0) {
        CloseHandle(own);
        return 0;
    }
    SetEvent(table.changed);
    return id;
}

void RemoveBackgroundWait(int id)
{
    if (id == 0 || !table.ready)
        return;
    const bool onThread = GetCurrentThreadId() == table.threadId;
    EnterCriticalSection(&table.lock);
    for (Wait& wait : table.waits) {
        if (wait.id != id)
            continue;
        wait.removed = true;
        while (wait.busy && !onThread) {
            ResetEvent(table.returned);
            LeaveCriticalSection(&table.lock);
            WaitForSingleObject(table.returned, INFINITE);
            EnterCriticalSection(&table.lock);
        }
        break;
    }
    LeaveCriticalSection(&table.lock);
    // The thread lets go of the handle before it waits again.
    SetEvent(table.changed);
}

void ServeBackgroundWaits(DWORD ms)
{
    if (!table.ready || GetCurrentThreadId() != table.threadId) {
        Sleep(ms);
        return;
    }
    const DWORD start = GetTickCount();
    DWORD elapsed = 0;
    do {
        ServeOnce(ms - elapsed);
        elapsed = GetTickCount() - start;
    } while (elapsed < ms);
}
