#include "tests/win/support/screen_slot.h"

#include <cstdio>

#include "tests/support/wait_until.h"

namespace {

// The test display is 8192 x 4096 (tools/test.sh). Windows open near the
// top-left, boxes without an owner in the middle: the slots lie right of
// x = 1400, in a band above the middle and one below it.
constexpr int kFirstX = 1400;
constexpr int kSlotWidth = 1600;
constexpr int kSlotHeight = 1800;
constexpr int kColumns = 4;
constexpr int kSlots = 2 * kColumns;
constexpr int kLowerBandY = 2300;

// A slot is this process's while it holds the slot's named mutex; the
// system gives it up when the process ends.
int ClaimSlot()
{
    int claimed = -1;
    WaitUntil([&claimed] {
        for (int slot = 0; slot < kSlots; ++slot) {
            char name[64];
            std::snprintf(name, sizeof name, "kalvos-test-screen-slot-%d", slot);
            HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
            if (mutex == nullptr)
                continue;
            const DWORD taken = WaitForSingleObject(mutex, 0);
            if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
                claimed = slot;
                return true;  // held, and the handle kept, for the process's life
            }
            CloseHandle(mutex);
        }
        return false;
    }, 60000);
    return claimed;
}

}  // namespace

void MoveIntoOwnScreenSlot(HWND window)
{
    if (GetSystemMetrics(SM_CXSCREEN) < kFirstX + kColumns * kSlotWidth
        || GetSystemMetrics(SM_CYSCREEN) < kLowerBandY + kSlotHeight)
        return;
    static const int slot = ClaimSlot();
    if (slot < 0)
        return;
    const int x = kFirstX + (slot % kColumns) * kSlotWidth;
    const int y = slot < kColumns ? 0 : kLowerBandY;
    RECT now = {};
    GetWindowRect(window, &now);
    if (now.left != x || now.top != y)
        SetWindowPos(window, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    else
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}
