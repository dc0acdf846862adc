// The output area of the front end: its painter, which shows
// the current canvas or composes the red/cyan anaglyph, its size lock, the
// clipboard copy and the swap with the text console.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

inline constexpr COLORREF kDefaultLeftEyeColor = 0x000000FF;   // red
inline constexpr COLORREF kDefaultRightEyeColor = 0x00FFFF00;  // cyan

struct EyeColors {
    COLORREF left;
    COLORREF right;
};

extern EyeColors eyeColors;

// Owner-draw request of the output area: dc and item rectangle as the
// request gives them. Without a plug-in the area is only grey.
void PaintOutputArea(HDC dc, const RECT* item, bool pluginLoaded);
// The painter keeps its anaglyph buffers from paint to paint; this frees them.
void ReleasePaintBuffers();

int KALVOS_CALL SetOutputSize(int width, int height);               // slot 0
int KALVOS_CALL FitOutputToCanvas();                                // slot 1
int KALVOS_CALL CopyOutputToClipboard();                            // slot 2
HWND KALVOS_CALL GetOutputWindow();                                 // slot 3, group slot 5
void KALVOS_CALL SetAnaglyphColors(COLORREF left, COLORREF right);  // slot 4
COLORREF KALVOS_CALL GetLeftEyeColor();                             // slot 5
COLORREF KALVOS_CALL GetRightEyeColor();                            // slot 6
void KALVOS_CALL ShowCanvasOrConsole(int showCanvas);               // slot 50

// The window that GetOutputWindow hands to plug-ins, set by the front end
// that has one; null without a window.
void SetOutputWindow(HWND window);

// Unload: the window's minimum tracking size returns to its initial value
// and the lock goes off.
void UnlockOutputSize();
// Marks the whole output area for redrawing, without erasing.
void InvalidateOutputArea();
