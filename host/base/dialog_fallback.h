// What every dialog procedure of the host ends in.
#pragma once
#include <windows.h>

// Gives a new dialog's controls the GUI font; everything else is left unhandled.
INT_PTR DialogFallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
