#include "host/services/anaglyph.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::uint32_t greyColor = 0x00FFFFFF;
constexpr std::uint32_t fourthByteMask = 0xFF000000;
constexpr int sumCount = 3 * 255 + 1;

unsigned PixelSum(std::uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF); }

std::uint32_t TintSum(unsigned sum, std::uint32_t colorref)
{
    const unsigned red = colorref & 0xFF;
    const unsigned green = (colorref >> 8) & 0xFF;
    const unsigned blue = (colorref >> 16) & 0xFF;
    return (sum * blue / 768) | (sum * green / 768) << 8 | (sum * red / 768) << 16;
}

// The tint depends on a pixel only through its sum, so one table per colour
// replaces three multiplications and divisions per pixel.
struct TintTable {
    std::uint32_t bySum[sumCount];
};

void FillTintTable(TintTable& table, std::uint32_t colorref)
{
    for (int sum = 0; sum < sumCount; ++sum)
        table.bySum[sum] = TintSum(static_cast<unsigned>(sum), colorref);
}

std::uint32_t Tinted(const TintTable& table, std::uint32_t pixel) { return table.bySum[PixelSum(pixel)]; }

void MakeGrey(std::uint32_t* pixels, int count, const TintTable& grey)
{
    for (int x = 0; x < count; ++x)
        pixels[x] = (pixels[x] & fourthByteMask) | Tinted(grey, pixels[x]);
}

}  // namespace

std::uint32_t TintPixel(std::uint32_t bgrxPixel, std::uint32_t colorref)
{
    return TintSum(PixelSum(bgrxPixel), colorref);
}

void ComposeAnaglyph(std::uint32_t* left, int w, int h, const std::uint32_t* right, int rightWidth, int rightHeight,
                     int originX, int originY, std::uint32_t leftColor, std::uint32_t rightColor)
{
    if (w <= 0 || h <= 0)
        return;
    TintTable leftTable, rightTable, greyTable;
    FillTintTable(leftTable, leftColor);
    FillTintTable(rightTable, rightColor);
    FillTintTable(greyTable, greyColor);

    // Columns x in [firstCovered, endCovered) have 0 <= originX + x < rightWidth.
    const int firstCovered = std::clamp(-originX, 0, w);
    const int endCovered = std::clamp(rightWidth - originX, firstCovered, w);

    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = left + static_cast<std::ptrdiff_t>(y) * w;
        const int rightY = originY + y;
        if (rightY < 0 || rightY >= rightHeight) {
            MakeGrey(row, w, greyTable);
            continue;
        }
        const std::uint32_t* rightRow = right + static_cast<std::ptrdiff_t>(y) * rightWidth;
        MakeGrey(row, firstCovered, greyTable);
        for (int x = firstCovered; x < endCovered; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (p & fourthByteMask) | Tinted(leftTable, p) | Tinted(rightTable, rightRow[originX + x]);
        }
        MakeGrey(row + endCovered, w - endCovered, greyTable);
    }
}
