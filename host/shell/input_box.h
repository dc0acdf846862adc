// The input box: sending its line, and its history of sent lines.
#pragma once
#include <windows.h>

// The Enter command: sends the box's line to the loaded plug-in, or holds it
// while a run is on the stack.
void SendInputLine(HWND window);
// Sends a line as Enter does, with its history entry; the box's line stays
// wholly selected.
void SendTypedLine(HWND window, const char* text);

// Starts the input box's history empty, as a new main window does.
void ForgetInputHistory();

// Besides dropped files, the box takes Up and Down through the history of
// sent lines and Escape to empty it.
LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
