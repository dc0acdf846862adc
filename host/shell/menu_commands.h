// What the main window does with its menu commands and the Enter button.
#pragma once
#include <windows.h>

// Returns TRUE when the command identifier is one of the main window's.
BOOL HandleMainCommand(HWND window, int commandId);
// WM_RUN_HELD_COMMANDS: carries out the work held while a run was on the
// stack, in the order it came.
void CarryOutHeldWork(HWND window);
