// The Reload hot key and the Reload commands it posts.
#pragma once
#include <windows.h>

// Brings the main window forward and posts its Reload. Presses that come
// while that Reload is still queued are the same Reload.
void HandleReloadHotKey(HWND window);

// A Reload command has reached the main window: false when it is dropped,
// because a close request waits in the queue behind it.
bool TakeReloadCommand(HWND window);
