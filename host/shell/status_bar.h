// The main window's status bar (control IDC_STATUS).
#pragma once
#include <windows.h>

// Remembers the status bar once it exists, so setting its text needs no
// lookup, and puts in place the subclass that shows a held text when it is
// painted or read.
void AttachStatusBar(HWND status);
HWND StatusBar();
void SetStatusText(const char* text);
// The same for a text in parts (format with its %d filled in by number, then
// the reply), which a hold keeps in parts and formats only when it shows it.
void SetNumberedStatusText(const char* format, int number);
void SetNumberedReplyText(const char* prefixFormat, int number, const char* reply);

// While a script runs (hold 1) the latest text is kept and shown only where
// it can be seen: before a window such as a box opens, when the bar paints or
// its text is read, every 50 ms with a repaint, and at the end (hold 0). A
// hidden main window is shown once a script has run for half a second.
void HoldStatusText(int hold);

// Menu help and tooltips: the bar's simple mode with string id.
void ShowSimpleStatusText(UINT id);
void EndSimpleStatusText();
