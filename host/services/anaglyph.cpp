#include "host/services/anaglyph.h"

#include <algorithm>

#include "host/services/anaglyph_kernel.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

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
        pixels[x] = (pixels[x] & kFourthByteMask) | Tinted(grey, pixels[x]);
}

bool ProcessorHasSse2()
{
#if defined(_WIN32)
    return IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0;
#elif defined(__i386__) || defined(__x86_64__)
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}

using BlockKernel = void (*)(const AnaglyphBlock&);

BlockKernel KernelFunction(AnaglyphKernel kernel)
{
    return kernel == anaglyphSse2 ? ComposeBlockSse2 : ComposeBlockScalar;
}

// Coverage in 64 bits, so that origins near the int limits cannot overflow.
AnaglyphBlock MakeBlock(std::uint32_t* left, int w, int h, const std::uint32_t* right, int rightWidth, int rightHeight,
                        int originX, int originY, std::uint32_t leftColor, std::uint32_t rightColor)
{
    const long long width = w, height = h;
    const long long firstColumn = std::clamp(-static_cast<long long>(originX), 0LL, width);
    const long long endColumn = std::clamp(static_cast<long long>(rightWidth) - originX, firstColumn, width);
    const long long firstRow = std::clamp(-static_cast<long long>(originY), 0LL, height);
    long long endRow = std::clamp(static_cast<long long>(rightHeight) - originY, firstRow, height);
    if (endColumn == firstColumn)
        endRow = firstRow;
    AnaglyphBlock block = {};
    block.left = left;
    block.width = w;
    block.height = h;
    block.right = right;
    block.rightStride = rightWidth;
    block.rightColumn = static_cast<std::ptrdiff_t>(originX + firstColumn);
    block.firstRow = static_cast<int>(firstRow);
    block.endRow = static_cast<int>(endRow);
    block.firstColumn = static_cast<int>(firstColumn);
    block.endColumn = static_cast<int>(endColumn);
    block.leftColor = leftColor;
    block.rightColor = rightColor;
    return block;
}

}  // namespace

std::uint32_t TintPixel(std::uint32_t bgrxPixel, std::uint32_t colorref)
{
    return TintSum(PixelSum(bgrxPixel), colorref);
}

void ComposeBlockScalar(const AnaglyphBlock& block)
{
    TintTable leftTable, rightTable, greyTable;
    FillTintTable(leftTable, block.leftColor);
    FillTintTable(rightTable, block.rightColor);
    FillTintTable(greyTable, kGreyColor);

    for (int y = 0; y < block.height; ++y) {
        std::uint32_t* row = block.left + static_cast<std::ptrdiff_t>(y) * block.width;
        if (y < block.firstRow || y >= block.endRow) {
            MakeGrey(row, block.width, greyTable);
            continue;
        }
        const std::uint32_t* rightRow = block.right + y * block.rightStride + block.rightColumn;
        MakeGrey(row, block.firstColumn, greyTable);
        for (int x = block.firstColumn; x < block.endColumn; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (p & kFourthByteMask) | Tinted(leftTable, p) | Tinted(rightTable, rightRow[x - block.firstColumn]);
        }
        MakeGrey(row + block.endColumn, block.width - block.endColumn, greyTable);
    }
}

bool AnaglyphKernelAvailable(AnaglyphKernel kernel)
{
    static const bool hasSse2 = ProcessorHasSse2();
    return kernel == anaglyphScalar || (kernel == anaglyphSse2 && hasSse2);
}

void ComposeAnaglyphWith(AnaglyphKernel kernel, std::uint32_t* left, int w, int h, const std::uint32_t* right,
                         int rightWidth, int rightHeight, int originX, int originY, std::uint32_t leftColor,
                         std::uint32_t rightColor)
{
    if (w <= 0 || h <= 0)
        return;
    KernelFunction(kernel)(
        MakeBlock(left, w, h, right, rightWidth, rightHeight, originX, originY, leftColor, rightColor));
}

void ComposeAnaglyph(std::uint32_t* left, int w, int h, const std::uint32_t* right, int rightWidth, int rightHeight,
                     int originX, int originY, std::uint32_t leftColor, std::uint32_t rightColor)
{
    static const AnaglyphKernel fastest = AnaglyphKernelAvailable(anaglyphSse2) ? anaglyphSse2 : anaglyphScalar;
    ComposeAnaglyphWith(fastest, left, w, h, right, rightWidth, rightHeight, originX, originY, leftColor, rightColor);
}
