#include "host/services/output_area.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/base/front_end.h"
#include "host/services/anaglyph.h"
#include "host/services/canvas.h"
#include "host/services/kept_image.h"
#include "host/services/old_graphics.h"

EyeColors eyeColors = {kDefaultLeftEyeColor, kDefaultRightEyeColor};

namespace {

// The anaglyph paint's two images, kept from paint to paint: the left eye's
// part (composed in place) and the right eye's pixels under it.
struct PaintBuffers {
    KeptImage left;
    KeptImage right;
};

PaintBuffers paintBuffers = {};

int Clamp(long long value, int high) { return value < 0 ? 0 : value > high ? high : static_cast<int>(value); }

// Rows of a band: the part goes through in bands of about this many bytes an
// image, so that the composition and the blit out read pixels still in cache.
constexpr int kBandBytes = 256 * 1024;

int BandRows(int width)
{
    const int rows = kBandBytes / 4 / (width > 0 ? width : 1);
    return rows < 16 ? 16 : rows;
}

// Where the eyes' pixels come from for one band: the canvases' own rows in
// memory, or copies of them in the kept images.
struct EyeRows {
    CanvasRows left;
    CanvasRows right;
    bool leftInPlace;
    bool rightInPlace;
};

EyeRows FindEyeRows(const CanvasBitmap* canvas, const CanvasBitmap* rightEye)
{
    EyeRows rows = {};
    rows.leftInPlace = CanvasRowsInPlace(canvas, &rows.left);
    rows.rightInPlace = CanvasRowsInPlace(rightEye, &rows.right);
    if (rows.leftInPlace || rows.rightInPlace)
        GdiFlush();  // drawing still queued for the canvases reaches their pixels
    return rows;
}

// The left eye's count rows of w pixels from (x, y) into the kept image's first rows.
bool FetchLeftBand(const EyeRows& rows, const CanvasBitmap* canvas, int x, int y, int w, int count)
{
    const KeptImage& left = paintBuffers.left;
    if (!rows.leftInPlace)
        return BitBlt(left.dc, 0, 0, w, count, canvas->dc, x, y, SRCCOPY) != 0;
    for (int row = 0; row < count; ++row)
        std::memcpy(left.bits + static_cast<std::ptrdiff_t>(row) * left.width,
                    rows.left.top + (y + row) * rows.left.stride + x, static_cast<size_t>(w) * 4);
    return true;
}

// The right eye's count rows of w pixels from (x, y): where they lie, or
// copied into the kept image.
bool FetchRightBand(const EyeRows& rows, const CanvasBitmap* rightEye, int x, int y, int w, int count, CanvasRows* band)
{
    if (rows.rightInPlace) {
        *band = {rows.right.top + y * rows.right.stride + x, rows.right.stride};
        return true;
    }
    const KeptImage& right = paintBuffers.right;
    *band = {right.bits, right.width};
    return BitBlt(right.dc, 0, 0, w, count, rightEye->dc, x, y, SRCCOPY) != 0;
}

// Composes the part of the canvas at the same place in dc; false when it
// could not be done, with the part maybe painted in part. Only the part's
// columns and rows of both eyes are read.
bool ComposePart(HDC dc, const CanvasBitmap* canvas, const CanvasBitmap* rightEye, const RECT& part)
{
    const int w = part.right - part.left;
    const int h = part.bottom - part.top;
    const int band = h < BandRows(w) ? h : BandRows(w);
    // The right eye's pixels under the part: the composition covers these.
    const int rightWidth = Clamp(static_cast<long long>(rightEye->width) - part.left, w);
    const int rightHeight = Clamp(static_cast<long long>(rightEye->height) - part.top, h);
    // A part left of or above the canvas's first pixel is left to GDI's clipping.
    const EyeRows rows = part.left >= 0 && part.top >= 0 ? FindEyeRows(canvas, rightEye) : EyeRows{};
    const bool rightCopied = rightWidth > 0 && rightHeight > 0 && !rows.rightInPlace;
    if (!ReserveKeptImage(paintBuffers.left, w, band)
        || (rightCopied && !ReserveKeptImage(paintBuffers.right, rightWidth, band)))
        return false;
    const KeptImage& left = paintBuffers.left;
    for (int top = 0; top < h; top += band) {
        const int count = h - top < band ? h - top : band;
        const int x = part.left, y = part.top + top;
        // The right eye's rows of this band; none below its last row.
        const int rightRows = rightWidth > 0 ? Clamp(static_cast<long long>(rightHeight) - top, count) : 0;
        if (top > 0)
            GdiFlush();  // the last band's blit out has read the kept pixels before they are written
        if (!FetchLeftBand(rows, canvas, x, y, w, count))
            return false;
        CanvasRows rightBand = {};
        if (rightRows > 0 && !FetchRightBand(rows, rightEye, x, y, rightWidth, rightRows, &rightBand))
            return false;
        if (!rows.leftInPlace || rightCopied)
            GdiFlush();  // the copies' blits have reached the pixels before they are read
        const AnaglyphImages images = {left.bits,        left.width, w,         count, rightBand.top,
                                       rightBand.stride, rightWidth, rightRows, 0,     0};
        ComposeAnaglyphImages(images, eyeColors.left, eyeColors.right);
        if (!BitBlt(dc, x, y, w, count, left.dc, 0, 0, SRCCOPY))
            return false;
    }
    return true;
}

void FillGrey(HDC dc, const RECT& rect)
{
    if (rect.left < rect.right && rect.top < rect.bottom)
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void PaintCanvas(HDC dc, const RECT& item, const CanvasBitmap* canvas)
{
    int w = canvas->width - item.left;
    int h = canvas->height - item.top;
    if (w <= 0 || h <= 0) {
        FillGrey(dc, item);
        return;
    }
    if (canvas->width > item.right)
        w = item.right - item.left;
    if (canvas->height > item.bottom)
        h = item.bottom - item.top;
    // Grey only where no canvas pixel lands: the band to the right of the
    // covered part, and the one below it.
    const RECT covered = {item.left, item.top, item.left + w, item.top + h};
    FillGrey(dc, RECT{covered.right, item.top, item.right, item.bottom});
    FillGrey(dc, RECT{item.left, covered.bottom, covered.right, item.bottom});

    // Where no row of the right-eye canvas can be read, the left image is shown.
    if (rightEyeCanvas != nullptr && item.top < rightEyeCanvas->height) {
        // Only what the paint can show is composed: the covered part within the clip.
        RECT part = covered;
        RECT clip = {};
        if (GetClipBox(dc, &clip) != ERROR && !IntersectRect(&part, &part, &clip))
            return;
        if (ComposePart(dc, canvas, rightEyeCanvas, part))
            return;
        // Without the composition the left image is still better than nothing.
    }
    BitBlt(dc, item.left, item.top, w, h, canvas->dc, item.left, item.top, SRCCOPY);
}

}  // namespace

void PaintOutputArea(HDC dc, const RECT* item, bool pluginLoaded)
{
    if (pluginLoaded && currentCanvas != nullptr) {
        PaintCanvas(dc, *item, currentCanvas);
        return;
    }
    FillRect(dc, item, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (!pluginLoaded)
        return;
    if (registeredSurface != nullptr && registeredSurface->dc != nullptr) {
        BitBlt(dc, item->left, item->top, item->right - item->left, item->bottom - item->top, registeredSurface->dc,
               item->left, item->top, SRCCOPY);
    }
}

void ReleasePaintBuffers()
{
    ReleaseKeptImage(paintBuffers.left);
    ReleaseKeptImage(paintBuffers.right);
}

// Outside the window, in the front end: it knows what sizes its layout can take.
int KALVOS_CALL SetOutputSize(int width, int height) { return FrontEndLockOutputSize(width, height); }

int KALVOS_CALL FitOutputToCanvas()
{
    if (currentCanvas == nullptr)
        return 0;
    return SetOutputSize(currentCanvas->width, currentCanvas->height);
}

int KALVOS_CALL CopyOutputToClipboard()
{
    HWND output = GetOutputWindow();
    RECT client = {};
    GetClientRect(output, &client);
    HDC windowDc = GetDC(output);
    HBITMAP copy = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    if (copy != nullptr && memoryDc != nullptr) {
        HGDIOBJ previous = SelectObject(memoryDc, copy);
        BitBlt(memoryDc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
        SelectObject(memoryDc, previous);
    }
    if (memoryDc != nullptr)
        DeleteDC(memoryDc);
    ReleaseDC(output, windowDc);
    if (copy == nullptr)
        return 0;

    if (!OpenClipboard(nullptr)) {
        DeleteObject(copy);
        return 0;
    }
    EmptyClipboard();
    // Once set, the clipboard owns the bitmap; if it refuses, it stays ours.
    if (SetClipboardData(CF_BITMAP, copy) == nullptr)
        DeleteObject(copy);
    return CloseClipboard();
}

static HWND outputWindow;

void SetOutputWindow(HWND window) { outputWindow = window; }

HWND KALVOS_CALL GetOutputWindow() { return outputWindow; }

void KALVOS_CALL SetAnaglyphColors(COLORREF left, COLORREF right) { eyeColors = {left, right}; }

COLORREF KALVOS_CALL GetLeftEyeColor() { return eyeColors.left; }

COLORREF KALVOS_CALL GetRightEyeColor() { return eyeColors.right; }

void KALVOS_CALL ShowCanvasOrConsole(int showCanvas) { FrontEndShowCanvas(showCanvas); }

void UnlockOutputSize() { FrontEndUnlockOutputSize(); }

void InvalidateOutputArea() { FrontEndRefreshOutput(nullptr); }
