// What the output area shows, as pixels that can leave the window: the
// current canvas at its own size, with the anaglyph composed when there is a
// right-eye canvas, else the older interface's registered surface; never the
// grey that no canvas covers.
#pragma once

#include <cstdint>

struct PictureSize {
    int width;
    int height;
};

// The size of what would be captured; false when nothing is shown (no
// canvas and no registered surface), so a save can be greyed.
bool ShownPictureSize(PictureSize* size);

// Reads rows [firstRow, firstRow + rowCount) of the shown picture as top-down
// 32-bit pixels (blue, green, red, a zero fourth byte), width pixels a row.
// Reading in bands lets a picture larger than the address space's free room
// be written piece by piece. False when nothing is shown, the band lies
// outside the picture or a pixel buffer could not be had.
bool ReadShownPictureRows(int firstRow, int rowCount, std::uint32_t* pixels);
