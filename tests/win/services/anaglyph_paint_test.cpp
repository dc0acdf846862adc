// The anaglyph painter on canvases of unusual shapes and under clipped paints,
// and the two composition kernels as this compiler builds them, under Wine.
#include <gtest/gtest.h>

#include <climits>

#include "host/services/anaglyph.h"
#include "tests/unit/anaglyph_kernel_cases.h"
#include "tests/win/services/service_session.h"

namespace {

CanvasBitmap* PatternCanvas(int width, int height, std::uint32_t seed)
{
    CanvasBitmap* canvas = hostServiceTable.CreateCanvasBitmap(width, height);
    if (canvas != nullptr)
        WriteCanvas(canvas, PatternPixels(width, height, seed));
    return canvas;
}

// The default colours' anaglyph of canvas pixel (x, y) with the right-eye pixels given.
std::uint32_t Composed(const Pixels& left, const Pixels& right, int x, int y)
{
    if (x >= right.width || y >= right.height)
        return TintPixel(left.At(x, y), 0x00FFFFFF);
    return TintPixel(left.At(x, y), 0x000000FF) | TintPixel(right.At(x, y), 0x00FFFF00);
}

}  // namespace

using AnaglyphPainter = ServiceSession;

// The painter once sized its right-eye buffer by the right canvas's width
// times the rows painted (here 300000 x 2000 pixels), not the one row it reads.
TEST_F(AnaglyphPainter, WideOneRowRightEyeOverATallCanvasComposesThatRow)
{
    LoadFixturePlugin();
    CanvasBitmap* left = PatternCanvas(64, 2000, 11);
    CanvasBitmap* right = PatternCanvas(300000, 1, 12);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    host.SelectCanvas(left, 0);
    host.SelectRightEyeCanvas(right);
    const Pixels leftPixels = ReadCanvas(left);
    const Pixels rightPixels = ReadCanvas(right);

    const Pixels painted = PaintOffScreen({64, 2000}, {0, 0, 64, 2000}, nullptr);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(painted.At(x, y), Composed(leftPixels, rightPixels, x, y)) << "at " << x << "," << y;
    EXPECT_TRUE(IsWindow(mainWindow));
    host.SelectRightEyeCanvas(nullptr);
    host.DeleteCanvasBitmap(right);
    host.DeleteCanvasBitmap(left);
}

// A paint that may only change part of the area composes that part alone, and
// it shows there exactly what a whole paint shows.
TEST_F(AnaglyphPainter, ClippedPaintShowsInsideTheClipWhatAWholePaintShows)
{
    LoadFixturePlugin();
    CanvasBitmap* left = PatternCanvas(50, 40, 21);
    CanvasBitmap* right = PatternCanvas(45, 30, 22);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    host.SelectCanvas(left, 0);
    host.SelectRightEyeCanvas(right);
    const SIZE size = {60, 50};
    const RECT item = {0, 0, 60, 50};
    const Pixels whole = PaintOffScreen(size, item, nullptr);

    const RECT clips[] = {
        {10, 12, 30, 20},  // inside both eyes
        {40, 25, 58, 48},  // across both eyes' edges and the grey band
        {5, 32, 20, 38},   // below the right eye: grey versions of the left image
        {47, 5, 49, 9},    // right of the right eye
        {52, 42, 59, 49},  // outside the canvas: grey only
    };
    for (const RECT& clip : clips) {
        const Pixels painted = PaintOffScreen(size, item, &clip);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                ASSERT_EQ(painted.At(x, y), inClip ? whole.At(x, y) : 0x00FFFFFFu)
                    << "clip " << clip.left << "," << clip.top << " at " << x << "," << y;
            }
        }
    }
    host.SelectRightEyeCanvas(nullptr);
    host.DeleteCanvasBitmap(right);
    host.DeleteCanvasBitmap(left);
}

TEST(AnaglyphKernelsUnderWine, EveryKernelTintsEverySumWithEveryChannelExactly) { ExpectEveryKernelTintsExactly(); }

TEST(AnaglyphKernelsUnderWine, ScalarAndSse2AgreeOnRandomSizesOriginsColoursAndFourthBytes)
{
    ExpectKernelsAgreeOnRandomBlocks(20261219, 3000);
}
