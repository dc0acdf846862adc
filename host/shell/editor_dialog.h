// Option > Editor...: the editor program and its command-line template.
#pragma once
#include <windows.h>

INT_PTR CALLBACK EditorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the "Editors" dialog owned by owner; it changes the settings in memory only.
void ShowEditorDialog(HWND owner);
