#include <windows.h>

#include "host/shell/app.h"
#include "host/shell/crash_filter.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    InstallCrashFilter();
    // Without its main window the program has nothing to wait for.
    if (StartHost(instance, commandLine) == nullptr) {
        StopHost();
        return 1;
    }
    int exitCode = RunMessageLoop();
    StopHost();
    return exitCode;
}
