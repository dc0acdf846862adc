#include "host/shell/app.h"

#include <commctrl.h>

#include "host/base/base_link.h"
#include "host/base/resource_text.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/shell/about_texts.h"
#include "host/shell/main_keys.h"
#include "host/shell/main_window.h"
#include "host/shell/rebuild_watch.h"
#include "host/shell/tooltips.h"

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

// The main window's dialog keys first, then the window's procedure.
static void DispatchToWindow(MSG* message)
{
    if (mainWindow != nullptr && IsDialogMessageA(mainWindow, message))
        return;
    TranslateMessage(message);
    DispatchMessageA(message);
}

void DispatchHostMessage(MSG* message)
{
    if (!DispatchPluginMessage(message, DispatchToWindow))
        DispatchToWindow(message);
}

// Between messages the loop serves the watch of rebuilt files.
int RunMessageLoop()
{
    MSG message;
    for (;;) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            WaitForMessageOrRebuild();
            continue;
        }
        if (message.message == WM_QUIT)
            return static_cast<int>(message.wParam);
        RelayMouseToTooltip(&message);
        if (TranslateMainWindowKey(&message))
            continue;
        DispatchHostMessage(&message);
    }
}

// The copy of the build that worked outlives the plug-in's unload.
void StopHost()
{
    RemovePluginCopies();
    FreeBaseLibrary(HostBaseLibrary());
}
