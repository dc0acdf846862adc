/*
 * Makes 32-bit DIB sections whose pixels can be reached both through a drawing context and through
 * a plain pointer. ReserveKeptImage returns early when the present image is large enough;
 * otherwise it releases the old one and makes another, so earlier pixels and handles are lost.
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
        // GDI does not delete a bitmap that is still selected into a context, so the former one
        // goes back first.
        SelectObject(image.dc, image.previous);
        DeleteDC(image.dc);
    }
    if (image.bitmap != nullptr)
        DeleteObject(image.bitmap);
    image = {};
}

bool ReserveKeptImage(KeptImage& image, int width, int height)
{
    if (width <= image.width && height <= image.height)
        return true;
    // Taken before the release zeroes the fields: a 100 x 50 image asked for 80 x 60 becomes 100 x
    // 60.
    const int newWidth = width > image.width ? width : image.width;
    const int newHeight = height > image.height ? height : image.height;
    ReleaseKeptImage(image);
    // Four bytes a pixel; the product is formed in 64 bits, where two ints cannot overflow it.
    if (static_cast<unsigned long long>(newWidth) * static_cast<unsigned>(newHeight) > PTRDIFF_MAX / 4)
        return false;
    BITMAPINFO info = TopDownImage(newWidth, newHeight);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (dc == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    image = {dc, bitmap, SelectObject(dc, bitmap), static_cast<std::uint32_t*>(bits), newWidth, newHeight};
    return true;
}
