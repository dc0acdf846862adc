// Option > Hot Key...: the Reload hot key in the platform's hot key control.
#pragma once
#include <windows.h>

// lParam of WM_INITDIALOG is the present key; the dialog ends with the chosen
// key, or 0 for no change (Cancel, or OK with no key set).
INT_PTR CALLBACK HotKeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the "SelectHotKey" dialog; a chosen key becomes the hot key and is
// registered for the owner at once.
void ChooseReloadHotKey(HWND owner);
