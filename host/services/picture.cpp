#include "host/services/picture.h"

#include <windows.h>

#include <memory>
#include <new>

#include "host/services/anaglyph.h"
#include "host/services/canvas.h"
#include "host/services/kept_image.h"
#include "host/services/old_graphics.h"
#include "host/services/output_area.h"

namespace {

// Rows of a bitmap selected into dc, where it goes back into afterwards:
// the platform reads a bitmap's pixels only while it is not selected.
bool ReadRows(HDC dc, HBITMAP bitmap, HGDIOBJ previous, int width, int height, int firstRow, int rowCount,
              std::uint32_t* pixels)
{
    BITMAPINFO info = TopDownImage(width, height);
    SelectObject(dc, previous);
    // Scan lines are numbered from the bottom even for a top-down request.
    const int read = GetDIBits(dc, bitmap, height - firstRow - rowCount, rowCount, pixels, &info, DIB_RGB_COLORS);
    SelectObject(dc, bitmap);
    return read == rowCount;
}

// A surface of the older interface has no record of what its bitmap
// displaced; a copy through a second context leaves it selected.
bool ReadSurfaceRows(const MemorySurface* surface, int firstRow, int rowCount, std::uint32_t* pixels)
{
    HDC copyDc = CreateCompatibleDC(surface->dc);
    HBITMAP copy = CreateCompatibleBitmap(surface->dc, surface->width, rowCount);
    bool read = false;
    if (copyDc != nullptr && copy != nullptr) {
        HGDIOBJ previous = SelectObject(copyDc, copy);
        read = BitBlt(copyDc, 0, 0, surface->width, rowCount, surface->dc, 0, firstRow, SRCCOPY)
               && ReadRows(copyDc, copy, previous, surface->width, rowCount, 0, rowCount, pixels);
        SelectObject(copyDc, previous);
    }
    if (copy != nullptr)
        DeleteObject(copy);
    if (copyDc != nullptr)
        DeleteDC(copyDc);
    return read;
}

bool ReadCanvasBand(int firstRow, int rowCount, std::uint32_t* pixels)
{
    CanvasBitmap* canvas = currentCanvas;
    if (!ReadRows(canvas->dc, canvas->bitmap, canvas->previous, canvas->width, canvas->height, firstRow, rowCount,
                  pixels))
        return false;
    CanvasBitmap* rightEye = rightEyeCanvas;
    if (rightEye != nullptr && rightEye->width > 0) {
        // Only the right-eye rows under the band are read; rows past them
        // and columns past its width turn grey, as on the screen.
        const int available = rightEye->height - firstRow;
        const int rightRows = available <= 0 ? 0 : available < rowCount ? available : rowCount;
        std::unique_ptr<std::uint32_t[]> right;
        if (rightRows > 0) {
            right.reset(new (std::nothrow) std::uint32_t[static_cast<size_t>(rightEye->width) * rightRows]);
            if (right == nullptr
                || !ReadRows(rightEye->dc, rightEye->bitmap, rightEye->previous, rightEye->width, rightEye->height,
                             firstRow, rightRows, right.get()))
                return false;
        }
        ComposeAnaglyph(pixels, canvas->width, rowCount, right.get(), rightEye->width, firstRow + rightRows, 0,
                        firstRow, eyeColors.left, eyeColors.right);
    }
    return true;
}

}  // namespace

bool ShownPictureSize(PictureSize* size)
{
    if (currentCanvas != nullptr) {
        *size = {currentCanvas->width, currentCanvas->height};
        return size->width > 0 && size->height > 0;
    }
    if (registeredSurface != nullptr && registeredSurface->dc != nullptr) {
        *size = {registeredSurface->width, registeredSurface->height};
        return size->width > 0 && size->height > 0;
    }
    return false;
}

bool ReadShownPictureRows(int firstRow, int rowCount, std::uint32_t* pixels)
{
    PictureSize size = {};
    if (!ShownPictureSize(&size) || firstRow < 0 || rowCount <= 0 || rowCount > size.height - firstRow)
        return false;
    const bool read = currentCanvas != nullptr ? ReadCanvasBand(firstRow, rowCount, pixels)
                                               : ReadSurfaceRows(registeredSurface, firstRow, rowCount, pixels);
    if (!read)
        return false;
    const size_t count = static_cast<size_t>(size.width) * rowCount;
    for (size_t i = 0; i < count; ++i)
        pixels[i] &= 0x00FFFFFF;
    return true;
}
