// The main window's text console (control IDC_CONSOLE) as the front end
// writes it: appended lines are held and given to the control together,
// since the platform's edit control re-measures its text at every write.
#pragma once
#include <windows.h>

// The console once created: its text limit is lifted, so nothing written is
// lost. Held text reaches the control during a long call at most every
// 50 ms (later as the text grows, so that the writes stay linear), with a
// repaint; before any top-level window such as a box is created; whenever
// the control is asked anything (a paint, a read of its text, a plug-in
// with its handle); before a replacing write; and when the run ends.
void AttachConsole(HWND console);

// The base library's writer behind the hold: mode 0 replaces the text,
// mode 1 appends a line; returns the writer's result (1 for a held line).
// Only our base library's lines are held: another base library gets every
// write at once, and its result is returned unchanged.
int WriteConsoleWindow(int mode, const char* text);
// Gives the control what is held now.
void FlushConsoleWindow();
void ClearConsoleWindow();
