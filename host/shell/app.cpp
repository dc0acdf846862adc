/*
 * Brings the program up, runs its message loop and lets the base library go, in that order.
 * StartHost stores the main dialog in mainWindow, which the loop reads again for each message, so
 * a window that has become null is simply passed over.
 */
#include "host/shell/app.h"

#include <commctrl.h>

#include "host/base/base_link.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/shell/about_texts.h"
#include "host/shell/main_keys.h"
#include "host/shell/main_window.h"

// A copy of the standard dialog class that carries the program's icon.
static void RegisterIconDialogClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    GetClassInfoExA(AppInstance(), "#32770", &windowClass);
    // The class query fills the whole structure, so the fields that differ from the standard class
    // are set after it.
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpszClassName = "IconDialog";
    windowClass.hIcon = LoadIconA(AppInstance(), MAKEINTRESOURCEA(IDI_KALVOS));
    windowClass.hInstance = AppInstance();
    RegisterClassExA(&windowClass);
}

HWND StartHost(HINSTANCE instance, const char* commandLine)
{
    SetAppInstance(instance);
    LoadBaseLibrary(HostBaseLibrary(), "orvane.dll", instance);
    InitCommonControls();
    RegisterIconDialogClass();
    DescrambleVersionLine();
    ResetMainWindowState();
    // This assignment takes place after WM_INITDIALOG has been handled, not before.
    mainWindow =
        CreateDialogParamA(instance, "MainDialog", nullptr, MainDialogProc, reinterpret_cast<LPARAM>(commandLine));
    return mainWindow;
}

int RunMessageLoop()
{
    MSG message;
    // WM_QUIT gives 0 and an error gives -1; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateMainWindowKey(&message))
            continue;
        if (mainWindow != nullptr && IsDialogMessageA(mainWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

void StopHost() { FreeBaseLibrary(HostBaseLibrary()); }
