// The input box: sending its line, and its history of sent lines.
#pragma once
#include <windows.h>

// The Enter command: sends the box's line to the loaded plug-in, or holds it
// while a run is on the stack.
void SendInputLine(HWND window);
// Sends a line as Enter does, with its history entry; the box's line stays
// wholly selected.
void SendTypedLine(HWND window, const char* text);

// Puts the box's own procedure on the edit control, which then takes dropped
// files, Up and Down through the history of sent lines and Escape to empty
// it; the history starts empty, as in a new main window.
void InstallInputBox(HWND input);
// Gives the edit control its own procedure back.
void RemoveInputBox(HWND input);
