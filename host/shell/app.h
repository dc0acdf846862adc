// The host's life from start to quit.
#pragma once
#include <windows.h>

// Everything before the message loop: base library, common controls, the
// IconDialog class and the main dialog (whose initialisation may run a script).
// Null when the main dialog could not be created.
HWND StartHost(HINSTANCE instance, const char* commandLine);

// One message as the loop hands it on: the main window's dialog keys, then
// its window; a message to the plug-in's code under the fault guard.
void DispatchHostMessage(MSG* message);

// The single message loop of the program; returns the quit code.
int RunMessageLoop();

// After the loop: lets the base library go.
void StopHost();
