// The host's one background thread: each handle's callback on that thread,
// the times the callbacks ask for, every wait its turn, and no call after a
// wait is removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "host/base/background_waits.h"
#include "tests/support/wait_until.h"

namespace {

struct Seen {
    std::atomic<int> calls{0};
    std::atomic<DWORD> thread{0};
    DWORD next = kNoTimeout;  // what the callback asks for
    int timedCalls = 0;       // calls that ask for next; the others for none
};

DWORD Count(void* context)
{
    Seen* seen = static_cast<Seen*>(context);
    seen->thread = GetCurrentThreadId();
    const int call = ++seen->calls;
    return call <= seen->timedCalls ? seen->next : kNoTimeout;
}

struct Event {
    HANDLE handle;
    explicit Event(bool manual) : handle(CreateEventA(nullptr, manual, FALSE, nullptr)) {}
    ~Event() { CloseHandle(handle); }
};

TEST(BackgroundWaits, ACallbackRunsOnTheBackgroundThreadWhenItsHandleIsSignalled)
{
    Event event(false);
    Seen seen;
    const int id = AddBackgroundWait(event.handle, Count, &seen);
    ASSERT_NE(id, 0);
    SetEvent(event.handle);
    EXPECT_TRUE(WaitUntil([&] { return seen.calls == 1; }));
    EXPECT_NE(seen.thread.load(), GetCurrentThreadId());
    SetEvent(event.handle);
    EXPECT_TRUE(WaitUntil([&] { return seen.calls == 2; }));
    RemoveBackgroundWait(id);
}

TEST(BackgroundWaits, ACallbackThatAsksForATimeIsCalledAgainWithoutItsHandle)
{
    Event event(false);
    Seen seen;
    seen.next = 10;
    seen.timedCalls = 3;
    const int id = AddBackgroundWait(event.handle, Count, &seen);
    ASSERT_NE(id, 0);
    SetEvent(event.handle);
    // Once by the handle, three times by the times it asked for.
    EXPECT_TRUE(WaitUntil([&] { return seen.calls == 4; }));
    RemoveBackgroundWait(id);
    EXPECT_EQ(seen.calls, 4);
}

TEST(BackgroundWaits, AHandleThatStaysSignalledLeavesTheOthersTheirTurn)
{
    Event always(true);
    Event other(false);
    Seen busy;
    Seen seen;
    const int busyId = AddBackgroundWait(always.handle, Count, &busy);
    const int id = AddBackgroundWait(other.handle, Count, &seen);
    ASSERT_NE(busyId, 0);
    ASSERT_NE(id, 0);
    SetEvent(always.handle);
    EXPECT_TRUE(WaitUntil([&] { return busy.calls > 100; }));
    SetEvent(other.handle);
    EXPECT_TRUE(WaitUntil([&] { return seen.calls == 1; }));
    RemoveBackgroundWait(busyId);
    RemoveBackgroundWait(id);
}

TEST(BackgroundWaits, ARemovedWaitIsCalledNoMoreAndItsHandleMayBeClosed)
{
    Seen removed;
    Seen later;
    Event laterEvent(false);
    {
        Event event(true);
        const int id = AddBackgroundWait(event.handle, Count, &removed);
        ASSERT_NE(id, 0);
        SetEvent(event.handle);
        ASSERT_TRUE(WaitUntil([&] { return removed.calls > 0; }));
        RemoveBackgroundWait(id);
    }
    const int callsAtRemoval = removed.calls;
    // A wait added after it gets its call only in a round without the removed one.
    const int id = AddBackgroundWait(laterEvent.handle, Count, &later);
    ASSERT_NE(id, 0);
    SetEvent(laterEvent.handle);
    EXPECT_TRUE(WaitUntil([&] { return later.calls == 1; }));
    EXPECT_EQ(removed.calls, callsAtRemoval);
    RemoveBackgroundWait(id);
}

}  // namespace
