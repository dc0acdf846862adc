// Process-wide start-up state and the host's life from start to quit.
#pragma once
#include <windows.h>

#include "baselib/base_library.h"

extern HINSTANCE appInstance;
extern BaseLibrary baseLibrary;

// Everything before the message loop: base library, common controls, the
// IconDialog class and the main dialog (whose initialisation may run a script).
HWND StartHost(HINSTANCE instance, const char* commandLine);

// The single message loop of the program; returns the quit code.
int RunMessageLoop();

// After the loop: lets the base library go.
void StopHost();

// The program's folder, ending with its separator, followed by name.
void ProgramFilePath(char* out, const char* name);
