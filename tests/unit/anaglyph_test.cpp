/*
 * Checks the anaglyph pixel rule from the single pixel up to whole images. A pixel's three
 * channels are summed, and the sum s scales each channel c of a tint colour to s * c / 768,
 * rounded down. Where the right image covers the left block, both tints are ORed together;
 * elsewhere the left pixel turns grey. The fourth byte of the left pixel is kept throughout. Fixed
 * tables come first, then images checked against the rule written out in a loop, and last the
 * kernels against exact division.
 */
#include "host/services/anaglyph.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/unit/anaglyph_kernel_cases.h"

namespace {

constexpr std::uint32_t red = 0x000000FF;  // COLORREF: red in the low byte
constexpr std::uint32_t cyan = 0x00FFFF00;
constexpr std::uint32_t white = 0x00FFFFFF;

// A pixel as read from the bitmap: bytes blue, green, red, fourth in memory.
constexpr std::uint32_t Pixel(unsigned blue, unsigned green, unsigned redByte, unsigned fourth = 0)
{
    return blue | green << 8 | redByte << 16 | fourth << 24;
}

struct TintCase {
    std::uint32_t pixel;
    // In COLORREF order, while pixel and tinted are in bitmap order, so red and blue change ends:
    // 0x000000FF tints white to Pixel(0, 0, 254).
    std::uint32_t color;
    std::uint32_t tinted;
};

// White gives 254 and not 255, because 765 * 255 / 768 is just over 254. In the row with s = 175,
// the colour's blue 128, green 64 and red 32 give 29, 14 and 7. The expected fourth byte is 0 even
// where the input has one: keeping it is the composer's work, not the tint's.
const TintCase tintCases[] = {
    {Pixel(255, 255, 255), red, Pixel(0, 0, 254)},
    {Pixel(255, 255, 255), cyan, Pixel(254, 254, 0)},
    {Pixel(255, 255, 255), white, Pixel(254, 254, 254)},
    {Pixel(0, 0, 0), white, 0},
    {Pixel(10, 20, 30), white, Pixel(19, 19, 19)},       // 60 * 255 / 768
    {Pixel(100, 50, 25), 0x00804020, Pixel(29, 14, 7)},  // s = 175
    {Pixel(255, 0, 0, 0xFF), white, Pixel(84, 84, 84)},  // fourth byte is no colour
    {Pixel(0, 0, 0, 0xAB), white, 0},
    {Pixel(255, 255, 255, 0x12), 0x00FFFFFF, Pixel(254, 254, 254)},
};

TEST(TintPixel, ScalesChannelSumIntoColour)
{
    for (const auto& c : tintCases)
        EXPECT_EQ(c.tinted, TintPixel(c.pixel, c.color)) << std::hex << "pixel " << c.pixel << " colour " << c.color;
}

struct ComposeCase {
    const char* name;
    std::uint32_t leftPixel;
    std::uint32_t rightPixel;
    std::uint32_t leftColor;
    std::uint32_t rightColor;
    std::uint32_t composed;
};

// The last row tells OR from addition: red gets 765 * 240 / 768 = 239 from the right and 765 * 15
// / 768 = 14 from the left, and 239 | 14 is 239, where a sum would be 253.
const ComposeCase composeCases[] = {
    {"white on white", Pixel(255, 255, 255, 0x7F), Pixel(255, 255, 255), red, cyan, Pixel(254, 254, 254, 0x7F)},
    {"black on black", Pixel(0, 0, 0, 0x7F), Pixel(0, 0, 0), red, cyan, Pixel(0, 0, 0, 0x7F)},
    {"left supplies red", Pixel(0, 0, 255), Pixel(0, 0, 0), red, cyan, Pixel(0, 0, 84)},
    {"right supplies green and blue", Pixel(0, 0, 0), Pixel(255, 255, 255), red, cyan, Pixel(254, 254, 0)},
    {"right fourth byte is ignored", Pixel(0, 0, 0, 1), Pixel(0, 0, 0, 0xFF), red, cyan, Pixel(0, 0, 0, 1)},
    {"custom colours", Pixel(255, 255, 255), Pixel(0, 0, 90), 0x0000FF00, 0x00FF0000, Pixel(29, 254, 0)},
    {"overlapping colours OR", Pixel(255, 255, 255), Pixel(255, 255, 255), 0x00000F0F, 0x000000F0,
     Pixel(0, 14, 239 | 14)},
};

TEST(ComposeAnaglyph, CoveredPixelIsOrOfBothTints)
{
    for (const auto& c : composeCases) {
        std::vector<std::uint32_t> left(2 * 2, c.leftPixel);
        const std::vector<std::uint32_t> right(2 * 2, c.rightPixel);
        ComposeAnaglyph(left.data(), 2, 2, right.data(), 2, 2, 0, 0, c.leftColor, c.rightColor);
        for (std::uint32_t p : left)
            EXPECT_EQ(c.composed, p) << c.name << std::hex << ": got " << p;
    }
}

TEST(ComposeAnaglyph, UncoveredPixelsBecomeGreyOfLeft)
{
    // Left block 3 x 2 at (0, 0); the right image is 2 x 1, so column 2 and
    // row 1 lie outside it. The right buffer holds exactly its one row.
    const std::uint32_t leftPixel = Pixel(10, 20, 30, 0x55);
    std::vector<std::uint32_t> left(3 * 2, leftPixel);
    const std::vector<std::uint32_t> right(2 * 1, Pixel(255, 255, 255));
    ComposeAnaglyph(left.data(), 3, 2, right.data(), 2, 1, 0, 0, red, cyan);

    const std::uint32_t grey = Pixel(19, 19, 19, 0x55);
    const std::uint32_t covered = Pixel(254, 254, 60 * 255 / 768, 0x55);
    const std::vector<std::uint32_t> expected = {covered, covered, grey, grey, grey, grey};
    EXPECT_EQ(expected, left);
}

TEST(ComposeAnaglyph, OriginSelectsRightImagePixels)
{
    // Left block 2 x 2 taken at (1, 1); the right image is 3 x 2 and the buffer
    // holds its rows from row 1 on: only row 1 exists, row 2 is uncovered.
    std::vector<std::uint32_t> left(2 * 2, Pixel(0, 0, 0));
    // The buffer starts at row 1 of the image but at its column 0, so block column 0 reads the
    // second entry and column 1 the third. Both have s = 255, which white tints to 84; the first
    // entry must not be read.
    const std::vector<std::uint32_t> right = {Pixel(0, 0, 0), Pixel(255, 0, 0), Pixel(0, 0, 255)};
    ComposeAnaglyph(left.data(), 2, 2, right.data(), 3, 2, 1, 1, red, white);

    const std::vector<std::uint32_t> expected = {Pixel(84, 84, 84), Pixel(84, 84, 84), 0, 0};
    EXPECT_EQ(expected, left);
    // Composing overwrites the left block, so it is made black again before the second run.
    left.assign(2 * 2, Pixel(0, 0, 0));
    ComposeAnaglyph(left.data(), 2, 2, right.data(), 3, 2, 1, 1, red, cyan);
    EXPECT_EQ(Pixel(84, 84, 0), left[0]);
    EXPECT_EQ(Pixel(84, 84, 0), left[1]);
}

TEST(ComposeAnaglyph, RightImageEntirelyOutsideLeavesGrey)
{
    const std::uint32_t leftPixel = Pixel(255, 255, 255, 3);
    std::vector<std::uint32_t> left(4 * 3, leftPixel);
    const std::vector<std::uint32_t> right(1, Pixel(255, 255, 255));
    // Column 5 is already past the right image's single column, so no pixel is covered.
    ComposeAnaglyph(left.data(), 4, 3, right.data(), 1, 1, 5, 0, red, cyan);
    for (std::uint32_t p : left)
        EXPECT_EQ(Pixel(254, 254, 254, 3), p);
}

TEST(ComposeAnaglyph, MatchesPixelByPixelRuleOnOddSizes)
{
    // The right image covers 41 - 9 = 32 of the 37 columns and 30 - 11 = 19 of the 23 rows, so the
    // block has covered pixels, an uncovered strip on the right and one at the bottom. The odd
    // width also leaves a remainder for code that takes several pixels at once.
    const int w = 37, h = 23, rightWidth = 41, rightHeight = 30, originX = 9, originY = 11;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };

    std::vector<std::uint32_t> left(static_cast<std::size_t>(w) * h);
    for (auto& p : left)
        p = next();
    const int rightRows = rightHeight - originY;
    std::vector<std::uint32_t> right(static_cast<std::size_t>(rightWidth) * rightRows);
    for (auto& p : right)
        p = next();

    const std::uint32_t leftColor = 0x00123456, rightColor = 0x00ABCDEF;
    std::vector<std::uint32_t> expected = left;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = expected[static_cast<std::size_t>(y) * w + x];
            const int X = originX + x, Y = originY + y;
            // The bounds are tested first, since the right buffer has no entry for an uncovered
            // row.
            const std::uint32_t colour =
                X >= rightWidth || Y >= rightHeight
                    ? TintPixel(p, white)
                    : TintPixel(right[static_cast<std::size_t>(y) * rightWidth + X], rightColor)
                          | TintPixel(p, leftColor);
            p = (p & 0xFF000000) | colour;
        }
    }
    ComposeAnaglyph(left.data(), w, h, right.data(), rightWidth, rightHeight, originX, originY, leftColor, rightColor);
    EXPECT_EQ(expected, left);
}

TEST(ComposeAnaglyph, OriginsNearTheIntLimitsCoverOnlyWhatLiesInside)
{
    struct OriginCase {
        int rightWidth, rightHeight, originX, originY;
        int coveredRows;  // rows from the top that the right image covers
    };
    // Adding a row or column to such origins can overflow an int. With originY = INT_MAX - 1, row
    // 0 is the image's last row and row 1 would be INT_MAX, just outside, so one row is covered;
    // INT_MAX - 2 covers two.
    const OriginCase cases[] = {
        {INT_MAX, INT_MAX, INT_MIN, 0, 0}, {INT_MAX, INT_MAX, 0, INT_MIN, 0}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0},
        {8, INT_MAX, INT_MAX, 0, 0},       {8, INT_MAX, 0, INT_MAX, 0},       {8, INT_MAX, 0, INT_MAX - 1, 1},
        {8, INT_MAX, 0, INT_MAX - 2, 2},   {8, 4, -INT_MAX, -INT_MAX, 0},
    };
    const std::uint32_t leftPixel = Pixel(255, 255, 255, 0x21);
    // Three rows are enough for an image INT_MAX high, because the buffer begins at originY and at
    // most three rows are read.
    const std::vector<std::uint32_t> right(8 * 3, Pixel(0, 0, 0));
    for (const auto& c : cases) {
        std::vector<std::uint32_t> left(8 * 3, leftPixel);
        ComposeAnaglyph(left.data(), 8, 3, right.data(), c.rightWidth, c.rightHeight, c.originX, c.originY, red, cyan);
        for (int y = 0; y < 3; ++y) {
            // Covered: the left image's red only, over a black right image.
            const std::uint32_t want = y < c.coveredRows ? Pixel(0, 0, 254, 0x21) : Pixel(254, 254, 254, 0x21);
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(want, left[static_cast<std::size_t>(y) * 8 + x])
                    << "origin " << c.originX << "," << c.originY << " at " << x << "," << y;
        }
    }
}

TEST(AnaglyphKernels, MultiplyHighFormIsTheDivisionForEverySumAndChannel)
{
    for (unsigned s = 0; s <= 765; ++s) {
        for (unsigned c = 0; c <= 255; ++c) {
            // Both factors fit in 16 bits, and t is s * c / 4 rounded down. 43691 is 2^17 / 3
            // rounded up, so the two shifts, 23 bits in all, divide t by 192. For s = 60 and c =
            // 255, t is 3825, the first shift gives 2550 and the second 19, as 15300 / 768 does.
            const unsigned t = ((s << 6) * (c << 8)) >> 16;
            ASSERT_EQ(s * c / 768, ((t * 43691) >> 16) >> 7) << "s " << s << " c " << c;
        }
    }
}

TEST(AnaglyphKernels, EveryKernelTintsEverySumWithEveryChannelExactly) { ExpectEveryKernelTintsExactly(); }

TEST(AnaglyphKernels, ScalarAndSse2AgreeOnRandomSizesOriginsColoursAndFourthBytes)
{
    // AVX2 is compared as well where the processor has it. The fixed seed lets a failing round be
    // repeated.
    ExpectKernelsAgreeOnRandomBlocks(20261218, 3000);
}

}  // namespace
