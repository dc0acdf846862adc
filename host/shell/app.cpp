#include "host/shell/app.h"

#include <commctrl.h>

#include <cstring>

#include "host/resources/resource.h"
#include "host/script/text_helpers.h"
#include "host/settings/about_texts.h"
#include "host/shell/main_window.h"

HINSTANCE appInstance;
BaseLibrary baseLibrary;

// A copy of the standard dialog class that carries the program's icon.
static void RegisterIconDialogClass()
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    GetClassInfoExA(appInstance, "#32770", &windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpszClassName = "IconDialog";
    windowClass.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(IDI_KALVOS));
    windowClass.hInstance = appInstance;
    RegisterClassExA(&windowClass);
}

HWND StartHost(HINSTANCE instance, const char* commandLine)
{
    appInstance = instance;
    LoadBaseLibrary(&baseLibrary, "orvane.dll", appInstance);
    InitCommonControls();
    RegisterIconDialogClass();
    DescrambleVersionLine();
    // The layout state starts empty: the dialog asks for its tracking limits
    // before its initialisation has measured them.
    mainWindowState = {};
    mainWindow =
        CreateDialogParamA(appInstance, "MainDialog", nullptr, MainDialogProc, reinterpret_cast<LPARAM>(commandLine));
    return mainWindow;
}

int RunMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (mainWindow != nullptr && IsDialogMessageA(mainWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

void StopHost() { FreeBaseLibrary(&baseLibrary); }

void ProgramFilePath(char* out, const char* name)
{
    char program[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        out[0] = '\0';
        return;
    }
    *FileNamePart(program) = '\0';
    if (strlen(program) + strlen(name) >= MAX_PATH) {
        out[0] = '\0';
        return;
    }
    strcpy(out, program);
    strcat(out, name);
}
