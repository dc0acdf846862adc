#include "host/services/canvas.h"

#include <new>

#include "host/services/kept_image.h"
#include "host/services/opengl_view.h"
#include "host/services/output_area.h"

CanvasBitmap* currentCanvas = nullptr;
CanvasBitmap* rightEyeCanvas = nullptr;
SelectionChannel selectionChannels[kChannelCount] = {};

namespace {

// Puts the objects that the channels displaced back into the canvas.
void RestoreSavedObjects(CanvasBitmap* canvas)
{
    // Only saved is cleared; current stays, so the next canvas receives the same objects.
    for (SelectionChannel& channel : selectionChannels) {
        if (channel.saved == nullptr)
            continue;
        SelectObject(canvas->dc, channel.saved);
        channel.saved = nullptr;
    }
}

void SelectChannelObjects(CanvasBitmap* canvas)
{
    for (SelectionChannel& channel : selectionChannels) {
        if (channel.current == nullptr)
            continue;
        // The displaced object is kept so that RestoreSavedObjects can put it back before the
        // canvas is left or deleted.
        channel.saved = SelectObject(canvas->dc, channel.current);
    }
}

// Where the display takes 32-bit pixels, a canvas is a bottom-up image of that
// format in memory: OpenGL draws into it upright where a compatible bitmap
// would get its rows turned over, and the painter reads its pixels in place.
HBITMAP MakeCanvasBitmap(HDC windowDc, int width, int height)
{
    if (GetDeviceCaps(windowDc, BITSPIXEL) * GetDeviceCaps(windowDc, PLANES) != 32)
        return CreateCompatibleBitmap(windowDc, width, height);
    BITMAPINFO info = TopDownImage(width, height);
    info.bmiHeader.biHeight = height;
    void* bits = nullptr;
    return CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

CanvasBitmap* KALVOS_CALL CreateCanvasBitmap(int width, int height)
{
    // The painter and the plug-ins take a record's size as the bitmap's own.
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* canvas = new (std::nothrow) CanvasBitmap{};
    if (canvas == nullptr)
        return nullptr;

    HWND output = GetOutputWindow();
    HDC windowDc = GetDC(output);
    canvas->dc = CreateCompatibleDC(windowDc);
    canvas->bitmap = MakeCanvasBitmap(windowDc, width, height);
    ReleaseDC(output, windowDc);

    if (canvas->dc != nullptr && canvas->bitmap != nullptr) {
        canvas->previous = SelectObject(canvas->dc, canvas->bitmap);
        canvas->width = width;
        canvas->height = height;
        RECT whole = {0, 0, width, height};
        FillRect(canvas->dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return canvas;
    }
    if (canvas->dc != nullptr)
        DeleteDC(canvas->dc);
    if (canvas->bitmap != nullptr)
        DeleteObject(canvas->bitmap);
    delete canvas;
    return nullptr;
}

void KALVOS_CALL DeleteCanvasBitmap(CanvasBitmap* canvas)
{
    if (canvas == nullptr)
        return;
    // The painter and the channels must never reach a freed record.
    if (canvas == currentCanvas)
        SelectCanvas(nullptr, 0);
    if (canvas == rightEyeCanvas)
        rightEyeCanvas = nullptr;
    // GDI does not delete a bitmap that is still selected into a device context, so the original
    // one goes back first.
    SelectObject(canvas->dc, canvas->previous);
    DeleteDC(canvas->dc);
    DeleteObject(canvas->bitmap);
    delete canvas;
}

// The old canvas gets its objects back before currentCanvas changes, since a GDI bitmap cannot be
// selected into two contexts at once. Null leaves no canvas selected.
void KALVOS_CALL SelectCanvas(CanvasBitmap* canvas, int withOpenGL)
{
    if (currentCanvas != nullptr)
        RestoreSavedObjects(currentCanvas);
    ReleaseOpenGLContext();
    currentCanvas = canvas;
    if (canvas == nullptr)
        return;
    SelectChannelObjects(canvas);
    if (withOpenGL != 0)
        PrepareOpenGL(canvas);
}

// A given rectangle is copied unclipped; otherwise an 800 x 600 canvas yields {0, 0, 800, 600}.
// Without a canvas the result is null and out is untouched.
RECT* KALVOS_CALL GetCanvasRect(RECT* out, const RECT* in)
{
    if (out == nullptr)
        return nullptr;
    if (in != nullptr) {
        *out = *in;
        return out;
    }
    if (currentCanvas == nullptr)
        return nullptr;
    *out = RECT{0, 0, currentCanvas->width, currentCanvas->height};
    return out;
}

// The copy is not selected, and it stays black when copyPixels is 0.
CanvasBitmap* KALVOS_CALL DuplicateCanvas(int copyPixels)
{
    if (currentCanvas == nullptr)
        return nullptr;
    CanvasBitmap* copy = CreateCanvasBitmap(currentCanvas->width, currentCanvas->height);
    if (copy != nullptr && copyPixels != 0) {
        BitBlt(copy->dc, 0, 0, copy->width, copy->height, currentCanvas->dc, 0, 0, SRCCOPY);
    }
    return copy;
}

void KALVOS_CALL SelectRightEyeCanvas(CanvasBitmap* canvas)
{
    rightEyeCanvas = canvas;
    // OpenGL renders only into a context that has the host's pixel format.
    if (canvas != nullptr && HasOpenGLContext())
        SetHostPixelFormat(canvas->dc);
}

CanvasBitmap* KALVOS_CALL GetCanvas() { return currentCanvas; }

CanvasBitmap* KALVOS_CALL GetRightEyeCanvas() { return rightEyeCanvas; }

// Drops the pointers only; no canvas is deleted and no displaced object is put back.
void ForgetCanvases()
{
    currentCanvas = nullptr;
    rightEyeCanvas = nullptr;
}

void ClearSelectionChannels()
{
    for (SelectionChannel& channel : selectionChannels)
        channel = SelectionChannel{};
}

bool CanvasRowsInPlace(const CanvasBitmap* canvas, CanvasRows* rows)
{
    // What the canvas's dc holds is what a blit from it would read.
    HGDIOBJ bitmap = GetCurrentObject(canvas->dc, OBJ_BITMAP);
    DIBSECTION image = {};
    if (bitmap == nullptr || GetObject(bitmap, sizeof image, &image) != static_cast<int>(sizeof image))
        return false;
    const BITMAP& b = image.dsBm;
    if (b.bmBits == nullptr || b.bmBitsPixel != 32 || b.bmWidth < canvas->width || b.bmHeight < canvas->height)
        return false;
    auto* first = static_cast<std::uint32_t*>(b.bmBits);
    const std::ptrdiff_t stride = b.bmWidthBytes / 4;
    if (image.dsBmih.biHeight > 0)
        *rows = {first + (b.bmHeight - 1) * stride, -stride};
    else
        *rows = {first, stride};
    return true;
}
