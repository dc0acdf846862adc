// View > Session Log: the session log in a window of its own, read-only and
// fixed-pitch, kept up to date as the log grows, with Save Session Log As
// and Copy. Closing it loses nothing: the log goes on without it.
#pragma once
#include <windows.h>

// Opens the window, or brings it forward when it is open already.
void ShowSessionLogWindow(HWND owner);
// The window while it is open; null otherwise.
HWND SessionLogWindow();
// Gives the window's text what the log has now.
void TakeSessionLogText();
