/*
 * Makes, reuses and frees 32-bit GDI images whose pixels code can also reach through a pointer.
 * Both entry points keep the image when it already serves; otherwise they release it, check the
 * new size and build it from a header whose height sign sets the row order. A failure therefore
 * leaves an empty record, ready for another try.
 */
#include "host/services/kept_image.h"

#include <cstddef>

BITMAPINFO TopDownImage(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void ReleaseKeptImage(KeptImage& image)
{
    if (image.dc != nullptr) {
        // GDI does not delete a bitmap while a context holds it, so the former one goes back
        // first.
        SelectObject(image.dc, image.previous);
        DeleteDC(image.dc);
    }
    if (image.bitmap != nullptr)
        DeleteObject(image.bitmap);
    image = {};
}

namespace {

// Makes the image from the header; the size is the header's, rows either way.
bool MakeImage(KeptImage& image, const BITMAPINFO& info)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (dc == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    // The record keeps a positive height for either row order, as the size comparisons need.
    const int height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    image = {dc, bitmap, SelectObject(dc, bitmap), static_cast<std::uint32_t*>(bits), info.bmiHeader.biWidth, height};
    return true;
}

bool TooLarge(int width, int height)
{
    // Multiplied in 64 bits, at four bytes a pixel: with a 32-bit PTRDIFF_MAX, 32768 x 16384 is
    // one pixel too many.
    return static_cast<unsigned long long>(width) * static_cast<unsigned>(height) > PTRDIFF_MAX / 4;
}

}  // namespace

bool ReserveKeptImage(KeptImage& image, int width, int height)
{
    if (width <= image.width && height <= image.height)
        return true;
    // Worked out before the release zeroes the old size: 800 x 600 asked for 600 x 700 becomes 800
    // x 700.
    const int newWidth = width > image.width ? width : image.width;
    const int newHeight = height > image.height ? height : image.height;
    ReleaseKeptImage(image);
    return !TooLarge(newWidth, newHeight) && MakeImage(image, TopDownImage(newWidth, newHeight));
}

bool FitBottomUpImage(KeptImage& image, int width, int height)
{
    // Without the dc test, an empty record would pass as a fitting 0 x 0 image.
    if (image.dc != nullptr && width == image.width && height == image.height)
        return true;
    ReleaseKeptImage(image);
    if (width <= 0 || height <= 0 || TooLarge(width, height))
        return false;
    BITMAPINFO info = TopDownImage(width, height);
    info.bmiHeader.biHeight = height;
    return MakeImage(image, info);
}
