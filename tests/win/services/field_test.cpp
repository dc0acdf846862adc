// The SDK's kalvos_show_field on the real service table: the pixels it puts
// into its canvas, its colour bar, and the arguments it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sdk/kalvos_field.h"
#include "tests/win/services/service_session.h"

namespace {

constexpr std::uint32_t kViridisLow = 0x440154;   // 68, 1, 84
constexpr std::uint32_t kViridisHigh = 0xFDE725;  // 253, 231, 37
// Full red and blue with no green, a colour that is neither end of the maps tested here.
constexpr std::uint32_t kNanPixel = 0xFF00FF;

// Gives every field test the same clean-up, whether it passed or stopped at a failed assertion.
class ServiceField : public ServiceSession {
protected:
    void TearDown() override
    {
        // The release works through the host's service table, so it has to come before the session
        // is torn down.
        kalvos_field_release(&host);
        ServiceSession::TearDown();
    }
};

// Pixels are 0xRRGGBB: shift 16 gives red, 8 green and 0 blue. For 0xFDE725, shift 8 gives 0xE7,
// which is 231.
std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

// With the range 0 to 1, finite values outside it and both infinities must land on the nearer end,
// while NaN gets a colour of its own. The null map name must give viridis.
TEST_F(ServiceField, ValuesMapToTheEndsOfViridisClampedAndNanMarked)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Row-major, y = 0 the top row: a 4 x 2 field.
    const double values[] = {0.0, 1.0, -5.0, 7.0,  //
                             nan, inf, -inf, 0.5};
    ASSERT_EQ(kalvos_show_field(&host, values, 4, 2, 0.0, 1.0, nullptr, 0), KALVOS_FIELD_OK);
    CanvasBitmap* canvas = host.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 4);
    EXPECT_EQ(canvas->height, 2);
    Pixels pixels = ReadCanvas(canvas);
    EXPECT_EQ(pixels.At(0, 0), kViridisLow);
    EXPECT_EQ(pixels.At(1, 0), kViridisHigh);
    EXPECT_EQ(pixels.At(2, 0), kViridisLow) << "below lo";
    EXPECT_EQ(pixels.At(3, 0), kViridisHigh) << "above hi";
    EXPECT_EQ(pixels.At(0, 1), kNanPixel);
    EXPECT_EQ(pixels.At(1, 1), kViridisHigh);
    EXPECT_EQ(pixels.At(2, 1), kViridisLow);
    // The middle is viridis's teal: green and blue well above red.
    const std::uint32_t middle = pixels.At(3, 1);
    // Bounds are used here rather than an exact colour, so the check does not depend on how the
    // middle entry is rounded.
    EXPECT_LT(Channel(middle, 16), 60u);
    EXPECT_GT(Channel(middle, 8), 120u);
    EXPECT_GT(Channel(middle, 0), 120u);
}

TEST_F(ServiceField, EachMapHasItsEndsAndARampBetween)
{
    struct Case {
        const char* map;
        std::uint32_t low, high;
    };
    const Case cases[] = {
        {"viridis", kViridisLow, kViridisHigh},
        {"gray", 0x000000, 0xFFFFFF},
        {"coolwarm", 0x3B4CC0, 0xB40426},
    };
    // One value for each of 256 steps: index 0 gives -10, the low end, and index 255 gives -10 +
    // 20 = 10, the high end.
    std::vector<double> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = -10.0 + 20.0 * i / 255;
    for (const Case& c : cases) {
        ASSERT_EQ(kalvos_show_field(&host, ramp.data(), 256, 1, -10.0, 10.0, c.map, 0), KALVOS_FIELD_OK) << c.map;
        Pixels pixels = ReadCanvas(host.GetCanvas());
        EXPECT_EQ(pixels.At(0, 0), c.low) << c.map;
        EXPECT_EQ(pixels.At(255, 0), c.high) << c.map;
        // Only gray has a simple exact value at every step: multiplying by 0x010101 puts i into
        // all three channels, so step 128 is 0x808080.
        if (std::string(c.map) == "gray") {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(pixels.At(i, 0), 0x010101u * i) << "gray step " << i;
        }
    }
}

TEST_F(ServiceField, ReusesItsCanvasAndReplacesItWhenTheSizeChanges)
{
    // The 96 values serve both 12 x 8 and 8 x 12. The pixel count stays equal while the shape
    // changes, so comparing areas alone would not notice the new size.
    const std::vector<double> values(12 * 8, 0.25);
    ASSERT_EQ(kalvos_show_field(&host, values.data(), 12, 8, 0.0, 1.0, "gray", 0), KALVOS_FIELD_OK);
    CanvasBitmap* first = host.GetCanvas();
    ASSERT_EQ(kalvos_show_field(&host, values.data(), 12, 8, 0.0, 1.0, "gray", 0), KALVOS_FIELD_OK);
    EXPECT_EQ(host.GetCanvas(), first);
    // The handle is copied out now because the canvas record may be gone after the next call.
    // GetObjectType returns 0 for a handle that no longer names an object.
    HDC firstDc = first->dc;
    ASSERT_EQ(kalvos_show_field(&host, values.data(), 8, 12, 0.0, 1.0, "gray", 0), KALVOS_FIELD_OK);
    EXPECT_NE(host.GetCanvas(), nullptr);
    EXPECT_EQ(host.GetCanvas()->width, 8);
    EXPECT_EQ(GetObjectType(firstDc), 0u) << "the old canvas is released";
}

TEST_F(ServiceField, FitAndTheColourBarWithItsNumbers)
{
    // Each value is its column number, so with the range 0 to 39 the first column takes the low
    // colour and the last the high one.
    std::vector<double> values(40 * 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            values[y * 40 + x] = x;
    }
    ASSERT_EQ(
        kalvos_show_field(&host, values.data(), 40, 30, 0.0, 39.0, "viridis", KALVOS_FIELD_FIT | KALVOS_FIELD_COLORBAR),
        KALVOS_FIELD_OK);
    // Pending messages are handled before the output window is measured.
    PumpMessages();
    CanvasBitmap* canvas = host.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 40 + KALVOS_FIELD_BAR_ROOM);
    // The field has only 30 rows, so the bar's minimum height decides the canvas height and the
    // rows below the field stay black.
    EXPECT_EQ(canvas->height, KALVOS_FIELD_BAR_MIN_HEIGHT);
    SIZE output = ClientSize(GetOutputWindow());
    EXPECT_EQ(output.cx, canvas->width) << "fitted";
    EXPECT_EQ(output.cy, canvas->height);

    Pixels pixels = ReadCanvas(canvas);
    EXPECT_EQ(pixels.At(0, 0), kViridisLow);
    EXPECT_EQ(pixels.At(39, 29), kViridisHigh);
    EXPECT_EQ(pixels.At(20, 40), 0u) << "below the field: black";
    // The bar: hi at its top, lo at its bottom.
    EXPECT_EQ(pixels.At(40 + 16, 8), kViridisHigh);
    // Row height - 9 mirrors row 8 at the top: both lie eight rows in from their edge.
    EXPECT_EQ(pixels.At(40 + 16, KALVOS_FIELD_BAR_MIN_HEIGHT - 9), kViridisLow);
    EXPECT_EQ(pixels.At(40 + 4, 30), 0u) << "the gap left of the bar";
    // White numbers at the top, the middle and the bottom beside the bar.
    int rowsWithText[3] = {0, 0, 0};
    // Counts the rows holding at least one white pixel right of the bar, sorted into thirds of the
    // height: y * 3 / height is 0 at the top row and 2 at the last. Asking for more than three
    // rows in each third means a stray pixel or a thin line cannot pass for a number.
    for (int y = 0; y < canvas->height; ++y) {
        bool text = false;
        for (int x = 40 + 28; x < canvas->width && !text; ++x)
            text = pixels.At(x, y) == 0xFFFFFF;
        if (text)
            ++rowsWithText[y * 3 / canvas->height];
    }
    EXPECT_GT(rowsWithText[0], 3);
    EXPECT_GT(rowsWithText[1], 3);
    EXPECT_GT(rowsWithText[2], 3);
}

TEST_F(ServiceField, BadArgumentsReturnTheirCodesAndDrawNothing)
{
    // A patterned canvas is selected first, so a refused call that drew, cleared or swapped the
    // canvas would be noticed.
    CanvasBitmap* canvas = PatternCanvas(16, 16, 7);
    ASSERT_NE(canvas, nullptr);
    host.SelectCanvas(canvas, 0);
    const Pixels before = ReadCanvas(canvas);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only four values exist, though some cases claim millions, so the size must be refused before
    // any value is read.
    const double values[4] = {0, 1, 2, 3};
    struct Case {
        const char* what;
        HostServiceTable* services;
        const double* values;
        int nx, ny;
        double lo, hi;
        const char* map;
        int flags;
        int code;
    };
    // The range cases include finite ends that still cannot be used: 1e308 - (-1e308) overflows to
    // infinity, and dividing by a width of 1e-320 does too. The int-sized sides would overflow int
    // arithmetic when multiplied or widened for the bar, yet must come back as too large.
    const Case cases[] = {
        {"null services", nullptr, values, 2, 2, 0, 1, nullptr, 0, KALVOS_FIELD_NO_SERVICES},
        {"null values", &host, nullptr, 2, 2, 0, 1, nullptr, 0, KALVOS_FIELD_NO_VALUES},
        {"nx 0", &host, values, 0, 2, 0, 1, nullptr, 0, KALVOS_FIELD_BAD_SIZE},
        {"ny negative", &host, values, 2, -1, 0, 1, nullptr, 0, KALVOS_FIELD_BAD_SIZE},
        {"lo = hi", &host, values, 2, 2, 1, 1, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"lo > hi", &host, values, 2, 2, 2, 1, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"NaN lo", &host, values, 2, 2, nan, 1, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"NaN hi", &host, values, 2, 2, 0, nan, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"infinite hi", &host, values, 2, 2, 0, HUGE_VAL, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"range wider than a double", &host, values, 2, 2, -1e308, 1e308, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"range too narrow to scale", &host, values, 2, 2, 0, 1e-320, nullptr, 0, KALVOS_FIELD_BAD_RANGE},
        {"unknown map", &host, values, 2, 2, 0, 1, "jet", 0, KALVOS_FIELD_BAD_COLORMAP},
        {"empty map name", &host, values, 2, 2, 0, 1, "", 0, KALVOS_FIELD_BAD_COLORMAP},
        {"unknown flag", &host, values, 2, 2, 0, 1, nullptr, 4, KALVOS_FIELD_BAD_FLAGS},
        {"wider than a canvas", &host, values, KALVOS_FIELD_MAX_SIDE + 1, 1, 0, 1, nullptr, 0, KALVOS_FIELD_TOO_LARGE},
        {"the bar makes it too wide", &host, values, KALVOS_FIELD_MAX_SIDE, 1, 0, 1, nullptr, KALVOS_FIELD_COLORBAR,
         KALVOS_FIELD_TOO_LARGE},
        {"more pixels than a canvas", &host, values, 8192, 8192, 0, 1, nullptr, 0, KALVOS_FIELD_TOO_LARGE},
        {"int-sized sides", &host, values, 0x7FFFFFFF, 0x7FFFFFFF, 0, 1, nullptr, 3, KALVOS_FIELD_TOO_LARGE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kalvos_show_field(c.services, c.values, c.nx, c.ny, c.lo, c.hi, c.map, c.flags), c.code) << c.what;
        EXPECT_EQ(host.GetCanvas(), canvas) << c.what;
        // Every code listed must have a text of its own and not the fallback for unknown codes.
        EXPECT_STRNE(kalvos_field_error(c.code), "unknown result") << c.what;
    }
    // Compared once after all the cases, over the whole buffer, so a change left by any one of
    // them fails here.
    EXPECT_EQ(ReadCanvas(canvas).bgrx, before.bgrx);
    // The canvas is deselected before it is deleted, so the host does not keep a deleted canvas as
    // its current one.
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceField, BrushAndPenGoIntoTheObjectTable)
{
    // Two entries make 0 and 1 the valid indexes and 2 the first one out of range.
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    // Channels are clamped to 0 to 255 and not wrapped: 300 becomes 255 and -4 becomes 0.
    EXPECT_EQ(kalvos_rgb(300, -4, 128), RGB(255, 0, 128));
    EXPECT_EQ(kalvos_solid_brush(&host, 0, kalvos_rgb(10, 20, 30)), 1);
    EXPECT_EQ(kalvos_pen(&host, 1, 3, RGB(1, 2, 3)), 1);
    EXPECT_EQ(kalvos_solid_brush(&host, 2, RGB(0, 0, 0)), 0) << "out of range";
    EXPECT_EQ(kalvos_pen(nullptr, 0, 1, 0), 0);
    LOGBRUSH brush = {};
    // GetObject returns the number of bytes it filled in, so a full LOGBRUSH shows that the entry
    // holds a live brush before its fields are read.
    ASSERT_EQ(GetObject(host.GetTableObject(0), sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(10, 20, 30));
    LOGPEN pen = {};
    ASSERT_EQ(GetObject(host.GetTableObject(1), sizeof pen, &pen), static_cast<int>(sizeof pen));
    // A LOGPEN keeps its width in a POINT, of which only x is used.
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(host.DeleteTableObject(0), 1);
}
