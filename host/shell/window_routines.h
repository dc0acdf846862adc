// Small window and resource routines shared by every part of the host.
#pragma once
#include <windows.h>

// Strings are read with room for 259 characters.
constexpr int kTextSize = 260;

char* LoadResText(HINSTANCE instance, UINT id, char* buffer, int size);
int ResMessageBox(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, UINT type);
BOOL SetItemResText(HWND window, int controlId, HINSTANCE instance, UINT id);
void RectToSize(RECT* rect);
BOOL ShiftChild(HWND parent, HWND child, int dx, int dy, int dw, int dh, BOOL repaint);
BOOL ShiftWindow(HWND window, int dx, int dy, int dw, int dh, BOOL repaint);
INT_PTR DialogFallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the status bar's normal text of the main window.
void SetStatusText(const char* text);
