#include <windows.h>

#include "host/services/runtime_text.h"
#include "host/shell/app.h"
#include "host/shell/crash_filter.h"
#include "host/shell/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    InstallCrashFilter();
    // A plug-in's printf goes to the console, the start-up script's too.
    StartRuntimeText(PostRuntimeTextArrived);
    // Without its main window the program has nothing to wait for.
    if (StartHost(instance, commandLine) == nullptr) {
        StopRuntimeText();
        StopHost();
        return 1;
    }
    int exitCode = RunMessageLoop();
    StopRuntimeText();
    StopHost();
    return exitCode;
}
