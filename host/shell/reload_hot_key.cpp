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

void NoteReloadBegins()
{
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
