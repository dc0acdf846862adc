// Finds the host's windows from another process.
#pragma once
#include <windows.h>

// The visible top-level window of the given class owned by the process
// (any process when processId is 0), skipping one window; null when none.
HWND FindProcessWindow(DWORD processId, const char* className, HWND skip = nullptr);
