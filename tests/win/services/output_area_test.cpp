// The output area's painter, size lock and clipboard copy, checked on the
// pixels that reach the screen.
#include <gtest/gtest.h>

#include "host/services/anaglyph.h"
#include "tests/win/services/service_session.h"

namespace {

// Expected anaglyph pixel at canvas position (x, y).
std::uint32_t ExpectedAnaglyph(const Pixels& left, const Pixels& right, int x, int y, COLORREF leftColor,
                               COLORREF rightColor)
{
    // The left canvas must contain (x, y); callers check that. Where the right canvas has no
    // pixel, the left one is tinted with white, which gives its grey version, instead of being
    // combined with black.
    std::uint32_t p = left.At(x, y);
    if (x >= right.width || y >= right.height)
        return TintPixel(p, 0x00FFFFFF);
    return TintPixel(right.At(x, y), rightColor) | TintPixel(p, leftColor);
}

// A left-eye canvas selected as current with a right-eye partner, both full
// of pattern pixels, and what they hold before anything paints.
struct TwoEyes {
    // The pixel copies stay empty when either canvas could not be made.
    CanvasBitmap* left;
    CanvasBitmap* right;
    Pixels leftPixels;
    Pixels rightPixels;
};

TwoEyes SelectTwoEyes(SIZE leftSize, SIZE rightSize, std::uint32_t seed)
{
    // The right eye gets the next seed, so its pattern differs from the left one and swapped eyes
    // would show.
    TwoEyes eyes = {
        PatternCanvas(leftSize.cx, leftSize.cy, seed), PatternCanvas(rightSize.cx, rightSize.cy, seed + 1), {}, {}};
    // Returns before anything is selected; the caller has to test the pointers.
    if (eyes.left == nullptr || eyes.right == nullptr)
        return eyes;
    hostServiceTable.SelectCanvas(eyes.left, 0);
    hostServiceTable.SelectRightEyeCanvas(eyes.right);
    // Read before the first paint, so the copies also serve to check that painting changes neither
    // canvas.
    eyes.leftPixels = ReadCanvas(eyes.left);
    eyes.rightPixels = ReadCanvas(eyes.right);
    return eyes;
}

void DeleteTwoEyes(const TwoEyes& eyes)
{
    // Both canvases are still selected when they are deleted here; the right eye goes first.
    hostServiceTable.DeleteCanvasBitmap(eyes.right);
    hostServiceTable.DeleteCanvasBitmap(eyes.left);
}

// Paints an item rectangle of the output area into a memory bitmap of the
// output's size that starts out white, and returns its pixels.
Pixels PaintItemOffScreen(RECT item) { return PaintOffScreen(ClientSize(GetOutputWindow()), item, nullptr); }

}  // namespace

using ServiceOutputArea = ServiceSession;

TEST_F(ServiceOutputArea, WithoutPluginShowsOnlyGreyEvenWithACanvasSelected)
{
    // No plug-in is loaded here, unlike in the tests that expect canvas pixels on the screen.
    CanvasBitmap* canvas = PatternCanvas(50, 40, 1);
    ASSERT_NE(canvas, nullptr);
    host.SelectCanvas(canvas, 0);

    Pixels screen = ReadOutputFromScreen();
    // The output must be wider than the canvas, so that the scan covers columns with a canvas
    // behind them and columns without.
    ASSERT_GT(screen.width, 50);
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            ASSERT_EQ(screen.At(x, y), kGreyPixel) << "at " << x << "," << y;
    // A GetPixel straight off the window agrees with the copy above.
    HDC windowDc = GetDC(GetOutputWindow());
    EXPECT_EQ(GetPixel(windowDc, 3, 3), RGB(128, 128, 128));
    ReleaseDC(GetOutputWindow(), windowDc);

    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);
}

// A plug-in that subclasses the main window sees one owner-draw request for
// the output area at each of its paints, and the area still shows.
TEST_F(ServiceOutputArea, EachPaintReachesTheMainWindowAsAnOwnerDrawRequest)
{
    ASSERT_EQ(LoadPlugin(FixturePath("fx_main_window_watch.dll").c_str(), 0), 1);
    // Works off any paint still waiting, so that it isn't counted after the reset.
    UpdateWindow(mainWindow);
    TypeCommand("reset");
    ASSERT_EQ(StatusText(), "d1: 0 owner-draw requests");
    // RDW_UPDATENOW paints before RedrawWindow returns. With invalidation alone the two requests
    // would merge into one WM_PAINT.
    for (int paint = 0; paint < 2; ++paint)
        RedrawWindow(GetOutputWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TypeCommand("count");
    EXPECT_EQ(StatusText(), "d2: 2 owner-draw requests");
    // The plug-in is loaded but no canvas is selected, so the area still shows grey.
    EXPECT_EQ(ReadOutputFromScreen().At(5, 5), kGreyPixel);
    EXPECT_EQ(UnloadPlugin(), 1);
}

TEST_F(ServiceOutputArea, CanvasSmallerThanOutputLeavesGreyBandsRightAndBelow)
{
    LoadFixturePlugin();
    CanvasBitmap* canvas = PatternCanvas(60, 45, 2);
    ASSERT_NE(canvas, nullptr);
    host.SelectCanvas(canvas, 0);
    Pixels expected = ReadCanvas(canvas);

    Pixels screen = ReadOutputFromScreen();
    // Without these two checks an output as small as the canvas would pass with no band examined.
    ASSERT_GT(screen.width, 60);
    ASSERT_GT(screen.height, 45);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // The canvas sits unscaled at the top left: column 59 is its last and column 60 is
            // grey, as are the rows from 45 down.
            std::uint32_t want = x < 60 && y < 45 ? expected.At(x, y) : kGreyPixel;
            ASSERT_EQ(screen.At(x, y), want) << "at " << x << "," << y;
        }
    }
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);
}

// Both are COLORREF values, with red in the low byte, as opposed to the 0x00RRGGBB of the pixels.
struct EyeColorCase {
    COLORREF left;
    COLORREF right;
};

class ServiceAnaglyph : public ServiceSession, public ::testing::WithParamInterface<EyeColorCase> {};

// The right-eye canvas is narrower and shorter than the left one, so the
// screen shows composed pixels, grey versions of the left image, and grey.
TEST_P(ServiceAnaglyph, ScreenShowsComposedPixelsAsTheTintArithmeticGives)
{
    LoadFixturePlugin();
    // The colours are set before the first paint, which composes with whatever colours are
    // current.
    host.SetAnaglyphColors(GetParam().left, GetParam().right);
    // Three areas result: composed pixels in the first 40 x 30, grey versions of the left image
    // out to 64 x 48, and the plain background beyond.
    TwoEyes eyes = SelectTwoEyes({64, 48}, {40, 30}, 3);
    ASSERT_NE(eyes.left, nullptr);
    ASSERT_NE(eyes.right, nullptr);
    CanvasBitmap* left = eyes.left;
    CanvasBitmap* right = eyes.right;
    const Pixels& leftPixels = eyes.leftPixels;
    const Pixels& rightPixels = eyes.rightPixels;

    Pixels screen = ReadOutputFromScreen();
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            std::uint32_t want =
                x < 64 && y < 48 ? ExpectedAnaglyph(leftPixels, rightPixels, x, y, GetParam().left, GetParam().right)
                                 : kGreyPixel;
            ASSERT_EQ(screen.At(x, y), want) << "at " << x << "," << y;
        }
    }
    // The painting leaves both canvases as they were, bitmaps selected.
    EXPECT_EQ(ReadCanvas(left).bgrx, leftPixels.bgrx);
    EXPECT_EQ(ReadCanvas(right).bgrx, rightPixels.bgrx);
    // Painting may select other bitmaps into the canvas's device context; the canvas's own must be
    // back in place afterwards.
    EXPECT_EQ(GetCurrentObject(right->dc, OBJ_BITMAP), right->bitmap);
    DeleteTwoEyes(eyes);
}

// The first two pairs share no colour channel. In the third both colours have a part in red, green
// and blue, so the OR of the two tints really overlaps.
INSTANTIATE_TEST_SUITE_P(ServiceEyeColors, ServiceAnaglyph,
                         ::testing::Values(EyeColorCase{0x000000FF, 0x00FFFF00}, EyeColorCase{0x0000FF00, 0x00FF00FF},
                                           EyeColorCase{0x00406080, 0x00102030}));

TEST_F(ServiceOutputArea, ItemRectangleInsideTheCanvasComposesFromTheSameRowsOfBothEyes)
{
    LoadFixturePlugin();
    TwoEyes eyes = SelectTwoEyes({50, 40}, {50, 30}, 5);
    ASSERT_NE(eyes.right, nullptr);

    // None of the edges is 0, so mixing up item and canvas coordinates would shift the picture.
    // Rows 30 to 36 lie below the right eye's 30 rows, which tests both the composed and the grey
    // part in one paint.
    RECT item = {7, 11, 44, 37};
    Pixels painted = PaintItemOffScreen(item);
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            // The bitmap starts out white, so painting outside the item rectangle would show.
            bool inItem = x >= item.left && x < item.right && y >= item.top && y < item.bottom;
            std::uint32_t want =
                !inItem ? 0x00FFFFFF
                        : ExpectedAnaglyph(eyes.leftPixels, eyes.rightPixels, x, y, 0x000000FF, 0x00FFFF00);
            ASSERT_EQ(painted.At(x, y), want) << "at " << x << "," << y;
        }
    }
    DeleteTwoEyes(eyes);
}

TEST_F(ServiceOutputArea, ItemBelowTheRightEyeCanvasShowsThePlainLeftImage)
{
    LoadFixturePlugin();
    TwoEyes eyes = SelectTwoEyes({50, 40}, {50, 10}, 7);
    ASSERT_NE(eyes.right, nullptr);

    // The item starts at row 20, below the right eye's 10 rows, and so has nothing to compose. The
    // left pixels then come through in their own colours, not in the grey an item that reaches
    // both areas gives to its lower part.
    RECT item = {0, 20, 30, 40};
    Pixels painted = PaintItemOffScreen(item);
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(painted.At(x, y), eyes.leftPixels.At(x, y)) << "at " << x << "," << y;
    DeleteTwoEyes(eyes);
}

TEST_F(ServiceOutputArea, ItemStartingOutsideTheCanvasPaintsOnlyGrey)
{
    LoadFixturePlugin();
    CanvasBitmap* canvas = PatternCanvas(30, 20, 9);
    host.SelectCanvas(canvas, 0);

    // The item begins exactly at the canvas's width, the first column without canvas pixels.
    RECT item = {30, 0, 60, 20};
    Pixels painted = PaintItemOffScreen(item);
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < 60; ++x)
            ASSERT_EQ(painted.At(x, y), kGreyPixel);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceOutputArea, SetOutputSizeLocksTheWindowUntilUnload)
{
    LoadFixturePlugin();
    HWND output = host.GetOutputWindow();
    const SIZE before = ClientSize(output);
    ASSERT_NE(host.SetOutputSize(300, 200), 0);
    // Lets the resize reach the child windows before the output area is measured.
    PumpMessages();
    SIZE size = ClientSize(output);
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);

    MINMAXINFO limits = {};
    SendMessageA(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // Equal smallest and largest track sizes are what keeps the user from dragging the border.
    EXPECT_EQ(limits.ptMaxTrackSize.x, limits.ptMinTrackSize.x);
    EXPECT_EQ(limits.ptMaxTrackSize.y, limits.ptMinTrackSize.y);

    RECT outer = {};
    GetWindowRect(mainWindow, &outer);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    // Asks for 80 x 60 more than the present size, which Windows cuts back to the track limits.
    SetWindowPos(mainWindow, nullptr, 0, 0, outerWidth + 80, outerHeight + 60, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    size = ClientSize(output);
    EXPECT_EQ(size.cx, 300) << "the locked window was resized";
    EXPECT_EQ(size.cy, 200);

    // A second lock while locked still gives back the size from before the first.
    ASSERT_NE(host.SetOutputSize(320, 240), 0);
    PumpMessages();
    ASSERT_EQ(UnloadPlugin(), 1);
    PumpMessages();
    size = ClientSize(output);
    EXPECT_EQ(size.cx, before.cx) << "unloading gives back the size from before the lock";
    EXPECT_EQ(size.cy, before.cy);
    // Measured anew, because the window has changed its size since the first measurement.
    GetWindowRect(mainWindow, &outer);
    outerWidth = outer.right - outer.left;
    outerHeight = outer.bottom - outer.top;
    SetWindowPos(mainWindow, nullptr, 0, 0, outerWidth + 80, outerHeight + 60, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    size = ClientSize(output);
    EXPECT_EQ(size.cx, before.cx + 80) << "the border cannot be dragged after unload";
    EXPECT_EQ(size.cy, before.cy + 60);
}

TEST_F(ServiceOutputArea, FitOutputToCanvasTakesTheCanvasSize)
{
    LoadFixturePlugin();
    // Nothing is selected yet, so there is no size to take, and the call reports 0.
    EXPECT_EQ(host.FitOutputToCanvas(), 0) << "no canvas";
    CanvasBitmap* canvas = host.CreateCanvasBitmap(220, 150);
    host.SelectCanvas(canvas, 0);
    ASSERT_NE(host.FitOutputToCanvas(), 0);
    PumpMessages();
    SIZE size = ClientSize(host.GetOutputWindow());
    EXPECT_EQ(size.cx, 220);
    EXPECT_EQ(size.cy, 150);
    host.DeleteCanvasBitmap(canvas);
}

int MenuBarHeight()
{
    MENUBARINFO bar = {};
    // GetMenuBarInfo fails unless the structure's size is filled in. The rectangle would then stay
    // zero and the height come out as 0.
    bar.cbSize = sizeof bar;
    GetMenuBarInfo(mainWindow, OBJID_MENU, 0, &bar);
    return bar.rcBar.bottom - bar.rcBar.top;
}

// The input row and the status bar under it, in the main window's client area.
struct InputRow {
    RECT output, input, enter, status;
};

InputRow PlaceOfInputRow()
{
    // The control numbers follow the order of the fields: output area, input box, Enter button,
    // status bar.
    return {ChildRect(20), ChildRect(21), ChildRect(1), ChildRect(10)};
}

// The input box and the Enter button keep their height and their place above
// the status bar, and the output area its gap above them.
void ExpectInputRowKept(const InputRow& before, const InputRow& now)
{
    // Only heights and distances are compared, since the positions themselves move with the
    // window's height.
    EXPECT_EQ(now.input.bottom - now.input.top, before.input.bottom - before.input.top) << "the input box's height";
    EXPECT_EQ(now.enter.bottom - now.enter.top, before.enter.bottom - before.enter.top);
    EXPECT_EQ(now.enter.top, now.input.top);
    EXPECT_EQ(now.status.top - now.input.bottom, before.status.top - before.input.bottom)
        << "the input row's place above the status bar";
    EXPECT_EQ(now.input.top - now.output.bottom, before.input.top - before.output.bottom);
}

TEST_F(ServiceOutputArea, CanvasNarrowerThanTheMenuBarKeepsTheInputRow)
{
    LoadFixturePlugin();
    const InputRow before = PlaceOfInputRow();
    const int menuHeight = MenuBarHeight();
    CanvasBitmap* canvas = host.CreateCanvasBitmap(200, 100);
    host.SelectCanvas(canvas, 0);
    ASSERT_NE(host.FitOutputToCanvas(), 0);
    PumpMessages();
    // Makes sure the case arises at all: at 200 pixels the menu wraps, and the window must grow by
    // the added rows for the output to get its full 100.
    ASSERT_GT(MenuBarHeight(), menuHeight) << "the menu bar takes more rows at this width";
    ExpectInputRowKept(before, PlaceOfInputRow());
    SIZE size = ClientSize(GetOutputWindow());
    EXPECT_EQ(size.cx, 200);
    EXPECT_EQ(size.cy, 100) << "the window grows by the menu bar's new row";

    // This call starts with the menu already wrapped; adding its extra rows once more would make
    // the output higher than the canvas.
    ASSERT_NE(host.FitOutputToCanvas(), 0);
    PumpMessages();
    size = ClientSize(GetOutputWindow());
    EXPECT_EQ(size.cx, 200) << "the same again";
    EXPECT_EQ(size.cy, 100);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceOutputArea, WindowDraggedNarrowerThanTheMenuBarTakesTheRowFromTheOutputArea)
{
    LoadFixturePlugin();
    const InputRow before = PlaceOfInputRow();
    const SIZE output = ClientSize(GetOutputWindow());
    const int menuHeight = MenuBarHeight();
    RECT outer = {};
    GetWindowRect(mainWindow, &outer);
    // Window width less output width is what the borders and margins take, so adding 200 leaves
    // the output about 200 pixels wide. The height stays, and the menu's new rows have to come out
    // of the client area.
    SetWindowPos(mainWindow, nullptr, 0, 0, outer.right - outer.left - output.cx + 200, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    const int extraRows = MenuBarHeight() - menuHeight;
    ASSERT_GT(extraRows, 0) << "the menu bar takes more rows at this width";
    ExpectInputRowKept(before, PlaceOfInputRow());
    EXPECT_EQ(ClientSize(GetOutputWindow()).cy, output.cy - extraRows) << "the output area gives way";

    // outer still holds the first measurement, so the window returns to its old size and the menu
    // to its old height.
    SetWindowPos(mainWindow, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    ExpectInputRowKept(before, PlaceOfInputRow());
    EXPECT_EQ(ClientSize(GetOutputWindow()).cx, output.cx) << "and takes it back";
    EXPECT_EQ(ClientSize(GetOutputWindow()).cy, output.cy);
}

TEST_F(ServiceOutputArea, ClipboardHoldsTheOutputAreasPixels)
{
    LoadFixturePlugin();
    CanvasBitmap* canvas = PatternCanvas(70, 50, 10);
    host.SelectCanvas(canvas, 0);
    // Read before the copy, as the picture the clipboard has to match.
    Pixels screen = ReadOutputFromScreen();

    ASSERT_NE(host.CopyOutputToClipboard(), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard owns this bitmap. It is read while the clipboard is open and isn't deleted
    // here.
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    Pixels copied = ReadBitmap(bitmap);
    CloseClipboard();

    EXPECT_EQ(copied.width, screen.width);
    EXPECT_EQ(copied.height, screen.height);
    EXPECT_EQ(copied.bgrx, screen.bgrx);
    // (69, 49) is the last pixel of the canvas and (70, 50) the first one diagonally past it, so
    // the copy holds the whole area and not just the canvas.
    EXPECT_EQ(copied.At(69, 49), ReadCanvas(canvas).At(69, 49));
    EXPECT_EQ(copied.At(70, 50), kGreyPixel);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceOutputArea, ShowCanvasOrConsoleSwapsTheTwoControls)
{
    HWND output = host.GetOutputWindow();
    HWND console = host.GetConsoleControl();
    // The output area is the one showing at the start; exactly one of the two is visible after
    // each call.
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(console));
    host.ShowCanvasOrConsole(0);
    EXPECT_FALSE(IsWindowVisible(output));
    EXPECT_TRUE(IsWindowVisible(console));
    // Any value other than 0 is meant to bring the canvas back, not only 1.
    host.ShowCanvasOrConsole(7);
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_FALSE(IsWindowVisible(console));
}
