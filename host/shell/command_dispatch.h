// What the main window does with its menu commands, the Enter button, the
// Reload hot key and files dropped on the input box.
#pragma once
#include <windows.h>

// Returns TRUE when the command identifier is one of the main window's.
BOOL HandleMainCommand(HWND window, int commandId);

void HandleReloadHotKey(HWND window);

// Starts the input box's history empty, as a new main window does.
void ForgetInputHistory();

// Besides dropped files, the box takes Up and Down through the history of
// sent lines and Escape to empty it.
LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
