#include "host/shell/reload_hot_key.h"

#include "host/resources/resource.h"
#include "host/shell/main_window.h"

// A command or script processes no messages, so presses pile up in the
// queue meanwhile; each would otherwise start a Reload of its own.
static bool reloadPosted;

// Reload runs from the message loop, never inside another handler.
void HandleReloadHotKey(HWND window)
{
    if (reloadPosted)
        return;
    SetForegroundWindow(mainWindow);
    PostReload();
}

void PostReload()
{
    if (!reloadPosted && mainWindow != nullptr && PostMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0))
        reloadPosted = true;
}

static bool IsCloseQueued(HWND window)
{
    MSG message;
    return PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE | PM_NOYIELD) != 0;
}

bool TakeReloadCommand(HWND window)
{
    reloadPosted = false;
    return !IsCloseQueued(window);
}

// Message times and the tick count are the same clock.
static bool reloadBegun;
static DWORD reloadBeganAt;

// A Reload began and its mark is still in the queue.
static bool reloadMarkQueued;

// F5 presses that wait at the head of the input queue as a Reload begins
// are that Reload: taken out in their order, up to the first other input.
static void DropQueuedReloadKeys()
{
    MSG key;
    while (PeekMessageA(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE | PM_NOYIELD) && key.wParam == VK_F5
           && (key.message == WM_KEYDOWN || key.message == WM_KEYUP))
        PeekMessageA(&key, nullptr, key.message, key.message, PM_REMOVE | PM_NOYIELD);
}

void NoteReloadBegins()
{
    DropQueuedReloadKeys();
    reloadBegun = true;
    reloadBeganAt = GetTickCount();
    if (mainWindow != nullptr && PostMessageA(mainWindow, WM_RELOAD_BEGAN, 0, 0))
        reloadMarkQueued = true;
}

void NoteReloadBeganMark() { reloadMarkQueued = false; }

bool TakeReloadChoice() { return !reloadMarkQueued; }

bool TakeReloadKey()
{
    const DWORD pressedAt = static_cast<DWORD>(GetMessageTime());
    return !reloadBegun || static_cast<LONG>(pressedAt - reloadBeganAt) >= 0;
}
