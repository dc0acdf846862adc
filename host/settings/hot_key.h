// The Reload hot key.
#pragma once
#include <windows.h>

// Registers a key in the hot key control's encoding (modifiers in the high byte).
BOOL RegisterReloadHotKey(HWND window, int id, WORD key);
