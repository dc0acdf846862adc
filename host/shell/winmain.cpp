#include <windows.h>

#include "host/shell/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    StartHost(instance, commandLine);
    int exitCode = RunMessageLoop();
    StopHost();
    return exitCode;
}
