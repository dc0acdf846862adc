// Canvas bitmaps: the memory bitmaps a plug-in draws into, the current and
// right-eye canvas that the output area shows, and the three selection
// channels through which table objects are selected into the current canvas.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "sdk/kalvos_plugin.h"

// A table object selected through a channel, and what it displaced in the
// canvas that was current when it went in, so that it can be put back.
struct SelectionChannel {
    HGDIOBJ current;
    HGDIOBJ saved;
};

inline constexpr int kChannelCount = 3;

extern CanvasBitmap* currentCanvas;
extern CanvasBitmap* rightEyeCanvas;
extern SelectionChannel selectionChannels[kChannelCount];

CanvasBitmap* KALVOS_CALL CreateCanvasBitmap(int width, int height);  // slot 8
void KALVOS_CALL DeleteCanvasBitmap(CanvasBitmap* canvas);            // slot 7
void KALVOS_CALL SelectCanvas(CanvasBitmap* canvas, int withOpenGL);  // slot 9
RECT* KALVOS_CALL GetCanvasRect(RECT* out, const RECT* in);           // slot 10
CanvasBitmap* KALVOS_CALL DuplicateCanvas(int copyPixels);            // slot 11
void KALVOS_CALL SelectRightEyeCanvas(CanvasBitmap* canvas);          // slot 12
CanvasBitmap* KALVOS_CALL GetCanvas();                                // slot 13
CanvasBitmap* KALVOS_CALL GetRightEyeCanvas();                        // slot 14

// Unload: both canvases are forgotten without putting anything back into
// them, and the channels return to empty.
void ForgetCanvases();
void ClearSelectionChannels();

// A canvas's pixels where they lie in memory: row y (top-down) starts at
// top + y * stride, four bytes a pixel.
struct CanvasRows {
    std::uint32_t* top;
    std::ptrdiff_t stride;
};

// True, with its rows, when what the canvas's dc holds is a 32-bit image in
// memory of at least the canvas's size; its drawing must be flushed (GdiFlush)
// before the rows are read.
bool CanvasRowsInPlace(const CanvasBitmap* canvas, CanvasRows* rows);
