// Small routines that move and size windows relative to where they are.
#pragma once
#include <windows.h>

struct WindowSize {
    int width;
    int height;
};

// Turns right and bottom into width and height.
void RectToSize(RECT* rect);
WindowSize OuterSize(HWND window);
BOOL ShiftChild(HWND parent, HWND child, int dx, int dy, int dw, int dh, BOOL repaint);
// The output area's client size at a first start, as the main window's
// template lays it out in the system font.
WindowSize DefaultOutputAreaSize();
BOOL ShiftWindow(HWND window, int dx, int dy, int dw, int dh, BOOL repaint);
