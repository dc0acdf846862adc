/*
 * Picks out key presses meant for the main window or its controls. Ctrl+A in either edit control
 * selects all; other keys are tried against the accelerator table once the menu items are up to
 * date.
 */
#include "host/shell/main_keys.h"

#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "host/shell/view_menu.h"

namespace {

bool Pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool IsEditOfMainWindow(HWND window)
{
    return window == GetDlgItem(mainWindow, IDC_INPUT) || window == GetDlgItem(mainWindow, IDC_CONSOLE);
}

}  // namespace

bool TranslateMainWindowKey(MSG* message)
{
    if (mainWindow == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return false;
    // Keys for a separate top-level window, such as an open dialog, are left to it.
    if (message->hwnd != mainWindow && !IsChild(mainWindow, message->hwnd))
        return false;
    // AltGr reports as Ctrl+Alt, so ruling out Alt leaves AltGr+A to the edit control.
    if (message->message == WM_KEYDOWN && message->wParam == 'A' && Pressed(VK_CONTROL) && !Pressed(VK_SHIFT)
        && !Pressed(VK_MENU) && IsEditOfMainWindow(message->hwnd)) {
        SendMessageA(message->hwnd, EM_SETSEL, 0, -1);
        return true;
    }
    // Loaded once, by the first key that gets this far; a failed load is not tried again.
    static HACCEL keys = LoadAcceleratorsA(AppInstance(), "Keys");
    if (keys == nullptr)
        return false;
    // Items greyed since the menu was last opened would refuse their keys.
    HMENU menuBar = GetMenu(mainWindow);
    UpdateResultsMenu(menuBar, menuBar);
    return TranslateAcceleratorA(mainWindow, keys, message) != 0;
}
