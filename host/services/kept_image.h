// A 32-bit image in memory, selected into its own drawing context, kept from
// use to use: top-down and grown only when a larger one is asked for, so that
// blits fill it and code walks its rows directly; or bottom-up and of one size,
// for OpenGL to draw into.
#pragma once
#include <windows.h>

#include <cstdint>

struct KeptImage {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    std::uint32_t* bits;
    int width;  // also the pixels from one row to the next
    int height;
};

// The header of a top-down 32-bit image of that size.
BITMAPINFO TopDownImage(int width, int height);

// Room for width x height pixels; each direction grows to the larger of the
// old and the new size, so changing shapes do not make it again every time.
// False when memory is short, with the image released.
bool ReserveKeptImage(KeptImage& image, int width, int height);
// An image of exactly width x height whose rows lie bottom row first (bits
// points at the bottom row), as OpenGL counts them; made again only when the
// size changes. False when memory is short, with the image released.
bool FitBottomUpImage(KeptImage& image, int width, int height);
void ReleaseKeptImage(KeptImage& image);
