// The anaglyph painter on canvases of unusual shapes and under clipped paints,
// and the two composition kernels as this compiler builds them, under Wine.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "host/services/anaglyph.h"
#include "tests/unit/anaglyph_kernel_cases.h"
#include "tests/win/services/service_session.h"
#include "checker/run_counts.h"

namespace {

// The default colours' anaglyph of canvas pixel (x, y) with the right-eye pixels given.
std::uint32_t Composed(const Pixels& left, const Pixels& right, int x, int y)
{
    if (x >= right.width || y >= right.height)
        return TintPixel(left.At(x, y), 0x00FFFFFF);
    return TintPixel(left.At(x, y), 0x000000FF) | TintPixel(right.At(x, y), 0x00FFFF00);
}

// What a paint of item, clipped to clip, shows at (x, y) of a bitmap that
// started white: the pixel rule of the whole paint.
std::uint32_t Painted(const Pixels& left, const Pixels* right, const RECT& item, const RECT& clip, int x, int y)
{
    const bool inItem = x >= item.left && x < item.right && y >= item.top && y < item.bottom;
    const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
    if (!inItem || !inClip)
        return 0x00FFFFFF;
    if (x >= left.width || y >= left.height)
        return kGreyPixel;
    // Without any right-eye row under the item's top, the left image shows.
    if (right == nullptr || item.top >= right->height)
        return left.At(x, y);
    return Composed(left, *right, x, y);
}

struct PaintCase {
    const char* name;
    SIZE left;
    SIZE right;  // 0 x 0: no right-eye canvas
    SIZE target;
    RECT item;
    RECT clip;
};

// Shapes a paint can meet, each checked on every pixel of the target. The
// cases run one after the other in one session, so the painter's kept
// buffers meet growing, shrinking and reshaped parts on the way.
const PaintCase paintCases[] = {
    {"right eye as large as the left", {40, 30}, {40, 30}, {48, 36}, {0, 0, 48, 36}, {0, 0, 48, 36}},
    {"right eye larger than the left", {40, 30}, {90, 70}, {48, 36}, {0, 0, 48, 36}, {0, 0, 48, 36}},
    {"right eye smaller than the left", {60, 50}, {23, 17}, {64, 56}, {0, 0, 64, 56}, {0, 0, 64, 56}},
    {"canvas larger than the screen", {1500, 1100}, {1400, 1200}, {1500, 1100}, {0, 0, 1500, 1100}, {0, 0, 1500, 1100}},
    {"wide part in bands, right eye ending inside one",
     {1500, 300},
     {1400, 100},
     {1500, 300},
     {0, 0, 1500, 300},
     {7, 3, 1500, 300}},
    {"clip smaller again, buffers kept", {60, 50}, {23, 17}, {64, 56}, {0, 0, 64, 56}, {3, 4, 30, 40}},
    {"clip outside the canvas", {40, 30}, {40, 30}, {64, 56}, {0, 0, 64, 56}, {45, 33, 60, 50}},
    {"clip partly outside the target", {40, 30}, {35, 25}, {64, 56}, {0, 0, 64, 56}, {-10, -10, 20, 20}},
    {"item within the area, clip across it", {40, 30}, {35, 25}, {64, 56}, {5, 6, 50, 40}, {0, 10, 64, 20}},
    {"item below the right eye", {40, 30}, {40, 10}, {48, 36}, {0, 12, 48, 36}, {0, 0, 48, 36}},
    {"no right eye", {40, 30}, {0, 0}, {48, 36}, {0, 0, 48, 36}, {0, 0, 48, 36}},
    {"wider part after a taller one", {300, 8}, {310, 9}, {320, 10}, {0, 0, 320, 10}, {0, 0, 320, 10}},
};

// Each eye's canvas is read in place or through a copy, by its kind.
struct KindsAndCase {
    CanvasKind left;
    CanvasKind right;
    PaintCase paint;
};

// Every case on canvases of each kind, and on a left eye of each kind over a
// right eye of the other.
std::vector<KindsAndCase> KindsAndCases()
{
    std::vector<KindsAndCase> all;
    for (CanvasKind left : {CanvasKind::asMade, CanvasKind::compatibleBitmap})
        for (CanvasKind right : {CanvasKind::asMade, CanvasKind::compatibleBitmap})
            for (const PaintCase& c : paintCases)
                all.push_back({left, right, c});
    return all;
}

}  // namespace

using AnaglyphPainter = ServiceSession;

TEST_F(AnaglyphPainter, EveryShapeOfCanvasesClipAndItemShowsThePixelRule)
{
    LoadFixturePlugin();
    for (const auto& [leftKind, rightKind, c] : KindsAndCases()) {
        SCOPED_TRACE(testing::Message() << "left eye: " << CanvasKindName(leftKind)
                                        << ", right eye: " << CanvasKindName(rightKind));
        CanvasBitmap* left = PatternCanvas(c.left.cx, c.left.cy, 31);
        CanvasBitmap* right = c.right.cx > 0 ? PatternCanvas(c.right.cx, c.right.cy, 32) : nullptr;
        ASSERT_NE(left, nullptr) << c.name;
        ASSERT_TRUE(c.right.cx == 0 || right != nullptr) << c.name;
        MakeCanvasKind(left, leftKind);
        MakeCanvasKind(right, rightKind);
        host.SelectCanvas(left, 0);
        host.SelectRightEyeCanvas(right);
        const Pixels leftPixels = ReadCanvas(left);
        const Pixels rightPixels = right != nullptr ? ReadCanvas(right) : Pixels{};

        const Pixels painted = PaintOffScreen(c.target, c.item, &c.clip);
        for (int y = 0; y < c.target.cy; ++y)
            for (int x = 0; x < c.target.cx; ++x)
                ASSERT_EQ(painted.At(x, y),
                          Painted(leftPixels, right != nullptr ? &rightPixels : nullptr, c.item, c.clip, x, y))
                    << c.name << ": at " << x << "," << y;
        host.SelectRightEyeCanvas(nullptr);
        host.SelectCanvas(nullptr, 0);
        if (right != nullptr)
            host.DeleteCanvasBitmap(right);
        host.DeleteCanvasBitmap(left);
    }
}

// The painter's buffers live from paint to paint and go at unload: one image
// for the composed band, and one for the right eye's pixels when they cannot
// be read in place.
TEST_F(AnaglyphPainter, KeptBuffersAreMadeOnceAndFreedAtUnload)
{
    struct Case {
        CanvasKind rightKind;
        int images;
    };
    for (const Case& c : {Case{CanvasKind::asMade, 1}, Case{CanvasKind::compatibleBitmap, 2}}) {
        SCOPED_TRACE(CanvasKindName(c.rightKind));
        CanvasBitmap* left = PatternCanvas(50, 40, 41);
        CanvasBitmap* right = PatternCanvas(50, 40, 42);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        MakeCanvasKind(right, c.rightKind);
        const auto paintAfterLoad = [&] {
            LoadFixturePlugin();
            host.SelectCanvas(left, 0);
            host.SelectRightEyeCanvas(right);
            PaintOffScreen({50, 40}, {0, 0, 50, 40}, nullptr);
        };
        paintAfterLoad();
        const double kept = CountResources().gdiObjects;
        for (int i = 0; i < 20; ++i)
            PaintOffScreen({50, 40}, {0, 0, 50, 40}, nullptr);
        EXPECT_EQ(CountResources().gdiObjects, kept) << "later paints of the same size make no new buffers";
        ASSERT_TRUE(UnloadPlugin());

        // Each unload frees the images with their drawing contexts. Wine makes
        // an object of its own now and then, so the count is taken over cycles.
        double freed = 0;
        for (int cycle = 0; cycle < 10; ++cycle) {
            paintAfterLoad();
            const double loaded = CountResources().gdiObjects;
            ASSERT_TRUE(UnloadPlugin());
            freed += loaded - CountResources().gdiObjects;
        }
        EXPECT_GE(freed, 10 * 2 * c.images - 5) << "unload frees the buffers";
        host.DeleteCanvasBitmap(right);
        host.DeleteCanvasBitmap(left);
    }
}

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
