// Shared set-up of the service tests: the real host window, optionally with
// the fx_current fixture loaded, and pixel reads of what reached the screen.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/services/output_area.h"
#include "host/services/canvas.h"
#include "host/services/object_table.h"
#include "host/services/service_tables.h"
#include "host/shell/main_window.h"
#include "tests/support/picture_files.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/screen_slot.h"

inline constexpr std::uint32_t kGreyPixel = 0x00808080;  // GRAY_BRUSH as BGRX

class ServiceSession : public ::testing::Test {
protected:
    HostServiceTable& host = hostServiceTable;

    void SetUp() override { ASSERT_NE(StartTestHost(""), nullptr); }
    void TearDown() override { CloseTestHost(); }

    static void LoadFixturePlugin()
    {
        ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
        ASSERT_TRUE(IsPluginLoaded());
        PumpMessages();
    }
};

// Reads a bitmap that is not selected anywhere.
inline Pixels ReadBitmap(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObject(bitmap, sizeof info, &info);
    Pixels pixels{info.bmWidth, info.bmHeight,
                  std::vector<std::uint32_t>(static_cast<size_t>(info.bmWidth) * info.bmHeight)};
    BITMAPINFO image = {};
    image.bmiHeader.biSize = sizeof image.bmiHeader;
    image.bmiHeader.biWidth = info.bmWidth;
    image.bmiHeader.biHeight = -info.bmHeight;
    image.bmiHeader.biPlanes = 1;
    image.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.bgrx.data(), &image, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (std::uint32_t& pixel : pixels.bgrx)
        pixel &= 0x00FFFFFF;
    return pixels;
}

// The pixels of a canvas, read through a copy so the canvas stays untouched.
inline Pixels ReadCanvas(const CanvasBitmap* canvas)
{
    HDC copyDc = CreateCompatibleDC(canvas->dc);
    HBITMAP copy = CreateCompatibleBitmap(canvas->dc, canvas->width, canvas->height);
    HGDIOBJ previous = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, canvas->width, canvas->height, canvas->dc, 0, 0, SRCCOPY);
    SelectObject(copyDc, previous);
    DeleteDC(copyDc);
    Pixels pixels = ReadBitmap(copy);
    DeleteObject(copy);
    return pixels;
}

// Writes top-down BGRX pixels into a canvas.
inline void WriteCanvas(CanvasBitmap* canvas, const std::vector<std::uint32_t>& bgrx)
{
    BITMAPINFO image = {};
    image.bmiHeader.biSize = sizeof image.bmiHeader;
    image.bmiHeader.biWidth = canvas->width;
    image.bmiHeader.biHeight = -canvas->height;
    image.bmiHeader.biPlanes = 1;
    image.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(canvas->dc, 0, 0, canvas->width, canvas->height, 0, 0, 0, canvas->height, bgrx.data(), &image,
                      DIB_RGB_COLORS);
}

// How a canvas's pixels are kept: as the host made it, or in a compatible
// bitmap a plug-in selected into its dc instead (the kind a display of
// another depth gets), whose pixels cannot be read in place.
enum class CanvasKind { asMade, compatibleBitmap };

inline const char* CanvasKindName(CanvasKind kind)
{
    return kind == CanvasKind::asMade ? "canvas as made" : "canvas holding a compatible bitmap";
}

// Gives the canvas the kind, keeping its pixels.
inline void MakeCanvasKind(CanvasBitmap* canvas, CanvasKind kind)
{
    if (canvas == nullptr || kind == CanvasKind::asMade)
        return;
    HDC screen = GetDC(nullptr);
    HBITMAP compatible = CreateCompatibleBitmap(screen, canvas->width, canvas->height);
    ReleaseDC(nullptr, screen);
    HDC copyDc = CreateCompatibleDC(canvas->dc);
    HGDIOBJ previous = SelectObject(copyDc, compatible);
    BitBlt(copyDc, 0, 0, canvas->width, canvas->height, canvas->dc, 0, 0, SRCCOPY);
    SelectObject(copyDc, previous);
    DeleteDC(copyDc);
    DeleteObject(SelectObject(canvas->dc, compatible));
    canvas->bitmap = compatible;
}

// A canvas full of varied colours, so that a wrong row or column shows.
inline std::vector<std::uint32_t> PatternPixels(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint32_t> bgrx(static_cast<size_t>(width) * height);
    std::uint32_t state = seed;
    for (std::uint32_t& pixel : bgrx) {
        state = state * 1664525u + 1013904223u;
        pixel = (state >> 8) & 0x00FFFFFF;
    }
    return bgrx;
}

// A new canvas of the size holding PatternPixels; null when none was made.
inline CanvasBitmap* PatternCanvas(int width, int height, std::uint32_t seed)
{
    CanvasBitmap* canvas = hostServiceTable.CreateCanvasBitmap(width, height);
    if (canvas != nullptr)
        WriteCanvas(canvas, PatternPixels(width, height, seed));
    return canvas;
}

// What the output area shows on the screen once it has painted.
inline Pixels ReadOutputFromScreen()
{
    HWND output = GetOutputWindow();
    MoveIntoOwnScreenSlot(GetAncestor(output, GA_ROOT));
    InvalidateRect(output, nullptr, FALSE);
    UpdateWindow(output);
    RECT client = {};
    GetClientRect(output, &client);
    HDC windowDc = GetDC(output);
    HDC copyDc = CreateCompatibleDC(windowDc);
    HBITMAP copy = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
    SelectObject(copyDc, previous);
    DeleteDC(copyDc);
    ReleaseDC(output, windowDc);
    Pixels pixels = ReadBitmap(copy);
    DeleteObject(copy);
    return pixels;
}

// A control's place in the main window's client area.
inline RECT ChildRect(int controlId)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(mainWindow, controlId), &rect);
    MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline SIZE ClientSize(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

// Paints the item into a white bitmap of the given size, clipped to clip when
// one is given, and returns what the bitmap then holds.
inline Pixels PaintOffScreen(SIZE size, RECT item, const RECT* clip)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, target);
    RECT whole = {0, 0, size.cx, size.cy};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (clip != nullptr)
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    PaintOutputArea(dc, &item, true);
    SelectObject(dc, previous);
    DeleteDC(dc);
    Pixels pixels = ReadBitmap(target);
    DeleteObject(target);
    return pixels;
}
