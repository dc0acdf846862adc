#include "host/services/output_area.h"

#include <cstdint>
#include <memory>
#include <new>

#include "host/base/front_end.h"
#include "host/services/anaglyph.h"
#include "host/services/canvas.h"
#include "host/services/old_graphics.h"
#include "host/resources/resource.h"

EyeColors eyeColors = {kDefaultLeftEyeColor, kDefaultRightEyeColor};

namespace {

using PixelBuffer = std::unique_ptr<std::uint32_t[]>;

// A 32-bit top-down image header: rows come in screen order, 4 bytes per
// pixel as blue, green, red and a fourth byte, the layout the composition walks.
BITMAPINFO TopDownImage(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Pixels of a width x height image, or null when there are none, when their
// byte count does not fit the address space, or when memory is short.
PixelBuffer NewPixels(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const unsigned long long count = static_cast<unsigned long long>(width) * static_cast<unsigned>(height);
    if (count > PTRDIFF_MAX / sizeof(std::uint32_t))
        return nullptr;
    return PixelBuffer(new (std::nothrow) std::uint32_t[static_cast<size_t>(count)]);
}

// Reads the rows [firstRow, firstRow + rowCount) of a canvas whose bitmap is
// not selected; returns the rows read.
int ReadCanvasRows(const CanvasBitmap* canvas, int firstRow, int rowCount, std::uint32_t* pixels)
{
    BITMAPINFO info = TopDownImage(canvas->width, canvas->height);
    // Scan lines are numbered from the bottom even for a top-down request.
    int startScan = canvas->height - firstRow - rowCount;
    return GetDIBits(canvas->dc, canvas->bitmap, startScan, rowCount, pixels, &info, DIB_RGB_COLORS);
}

// Composes the anaglyph in place in part, which holds the left-eye pixels of
// the canvas from (originX, originY); false when it could not be done, with
// part's pixels unchanged.
bool ComposeIntoPart(CanvasBitmap* part, CanvasBitmap* rightEye, int originX, int originY)
{
    int w = part->width;
    int h = part->height;
    // Only the right-eye rows under the part are read, and only when some of
    // their columns lie under it too; only they need room.
    const long long rowsFromOrigin = static_cast<long long>(rightEye->height) - originY;
    const bool covered = rowsFromOrigin > 0 && originX < rightEye->width;
    const int rowCount = !covered ? 0 : rowsFromOrigin < h ? static_cast<int>(rowsFromOrigin) : h;
    PixelBuffer left = NewPixels(w, h);
    PixelBuffer right = rowCount > 0 ? NewPixels(rightEye->width, rowCount) : nullptr;
    if (left == nullptr || (rowCount > 0 && right == nullptr))
        return false;

    // A bitmap's pixels are read and written while it is not selected.
    SelectObject(part->dc, part->previous);
    SelectObject(rightEye->dc, rightEye->previous);
    BITMAPINFO partImage = TopDownImage(w, h);
    int leftRows = GetDIBits(part->dc, part->bitmap, 0, h, left.get(), &partImage, DIB_RGB_COLORS);
    int rightRows = 0;
    if (leftRows == h && rowCount > 0)
        rightRows = ReadCanvasRows(rightEye, originY, rowCount, right.get());
    bool composed = false;
    if (leftRows == h && rightRows == rowCount) {
        // Rows past the ones read are uncovered: they turn grey.
        ComposeAnaglyph(left.get(), w, h, right.get(), rightEye->width, originY + rowCount, originX, originY,
                        eyeColors.left, eyeColors.right);
        composed = SetDIBits(part->dc, part->bitmap, 0, h, left.get(), &partImage, DIB_RGB_COLORS) == h;
    }
    SelectObject(part->dc, part->bitmap);
    SelectObject(rightEye->dc, rightEye->bitmap);
    return composed;
}

// Composes the part of the canvas at the same place in dc; false when it
// could not be done, with nothing painted.
bool ComposePart(HDC dc, CanvasBitmap* canvas, CanvasBitmap* rightEye, const RECT& part)
{
    const int w = part.right - part.left;
    const int h = part.bottom - part.top;
    CanvasBitmap* composition = CreateCanvasBitmap(w, h);
    if (composition == nullptr)
        return false;
    BitBlt(composition->dc, 0, 0, w, h, canvas->dc, part.left, part.top, SRCCOPY);
    const bool composed = ComposeIntoPart(composition, rightEye, part.left, part.top);
    if (composed)
        BitBlt(dc, part.left, part.top, w, h, composition->dc, 0, 0, SRCCOPY);
    DeleteCanvasBitmap(composition);
    return composed;
}

void PaintCanvas(HDC dc, const RECT& item, CanvasBitmap* canvas)
{
    int w = canvas->width - item.left;
    int h = canvas->height - item.top;
    if (w <= 0 || h <= 0)
        return;
    if (canvas->width > item.right)
        w = item.right - item.left;
    if (canvas->height > item.bottom)
        h = item.bottom - item.top;

    // Where no row of the right-eye canvas can be read, the left image is shown.
    if (rightEyeCanvas != nullptr && item.top < rightEyeCanvas->height) {
        // Only what the paint can show is composed: the covered part within the clip.
        RECT part = {item.left, item.top, item.left + w, item.top + h};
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
    FillRect(dc, item, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (!pluginLoaded)
        return;
    if (currentCanvas != nullptr) {
        PaintCanvas(dc, *item, currentCanvas);
        return;
    }
    if (registeredSurface != nullptr && registeredSurface->dc != nullptr) {
        BitBlt(dc, item->left, item->top, item->right - item->left, item->bottom - item->top, registeredSurface->dc,
               item->left, item->top, SRCCOPY);
    }
}

namespace {

int OuterWidth(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

// Sizes the layout cannot take are refused rather than raised: below them the
// input box would run under the Enter button (the input box is 0 pixels wide
// at the smallest, as at the smallest drag), and outside the platform's
// smallest and largest window the lock could never be met.
bool OutputSizeFits(HWND output, const RECT& client, long long outerWidth, long long outerHeight, int width, int height)
{
    // Without a pixel the control's client area is no longer its size.
    if (width <= 0 || height <= 0)
        return false;
    const long long inputWidth = OuterWidth(GetDlgItem(GetParent(output), IDC_INPUT));
    if (inputWidth + width - client.right < 0)
        return false;
    return outerWidth >= GetSystemMetrics(SM_CXMIN) && outerHeight >= GetSystemMetrics(SM_CYMIN)
           && outerWidth <= GetSystemMetrics(SM_CXMAXTRACK) && outerHeight <= GetSystemMetrics(SM_CYMAXTRACK);
}

}  // namespace

int KALVOS_CALL SetOutputSize(int width, int height)
{
    const FrontEnd& frontEnd = CurrentFrontEnd();
    HWND output = GetOutputWindow();
    RECT client;
    if (!GetClientRect(output, &client))
        return 0;
    WindowSize outer = frontEnd.windowSize();
    const long long outerWidth = static_cast<long long>(outer.width) + width - client.right;
    const long long outerHeight = static_cast<long long>(outer.height) + height - client.bottom;
    if (!OutputSizeFits(output, client, outerWidth, outerHeight, width, height))
        return 0;
    frontEnd.setOutputSizeLock(1);
    frontEnd.setMinTrackSize({static_cast<int>(outerWidth), static_cast<int>(outerHeight)});
    // The lock makes the window's tracking limits equal, so re-applying its
    // own size brings it to exactly the new one.
    if (frontEnd.refitWindow())
        return 1;
    frontEnd.setOutputSizeLock(0);
    frontEnd.restoreMinTrackSize();
    return 0;
}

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

HWND KALVOS_CALL GetOutputWindow() { return CurrentFrontEnd().outputWindow(); }

void KALVOS_CALL SetAnaglyphColors(COLORREF left, COLORREF right) { eyeColors = {left, right}; }

COLORREF KALVOS_CALL GetLeftEyeColor() { return eyeColors.left; }

COLORREF KALVOS_CALL GetRightEyeColor() { return eyeColors.right; }

void KALVOS_CALL ShowCanvasOrConsole(int showCanvas)
{
    ShowWindow(GetOutputWindow(), showCanvas != 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(CurrentFrontEnd().consoleWindow(), showCanvas != 0 ? SW_HIDE : SW_SHOW);
}

void RestoreOutputSize() { CurrentFrontEnd().restoreMinTrackSize(); }

void UnlockOutputSize() { CurrentFrontEnd().setOutputSizeLock(0); }

// Without a window (the windowless front end) there is nothing to mark; a
// null window would have every window on the desktop repainted.
void InvalidateOutputArea()
{
    if (HWND output = GetOutputWindow())
        InvalidateRect(output, nullptr, FALSE);
}
