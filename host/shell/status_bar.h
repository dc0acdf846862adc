// The main window's status bar (control IDC_STATUS).
#pragma once
#include <windows.h>

// Remembers the status bar once it exists, so setting its text needs no lookup.
void AttachStatusBar(HWND status);
HWND StatusBar();
void SetStatusText(const char* text);

// Menu help and tooltips: the bar's simple mode with string id.
void ShowSimpleStatusText(UINT id);
void EndSimpleStatusText();
