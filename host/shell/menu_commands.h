// What the main window does with its menu commands and the Enter button.
#pragma once
#include <windows.h>

// Returns TRUE when the command identifier is one of the main window's.
BOOL HandleMainCommand(HWND window, int commandId);
// The command itself, with no holding: for the held-command queue.
BOOL CarryOutCommand(HWND window, int commandId);
