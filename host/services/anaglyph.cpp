/*
 * Blends a left-eye and a right-eye image into one two-colour picture, writing the result over the
 * left pixels. The public entry points gather their arguments into AnaglyphImages, MakeBlock turns
 * origin and sizes into the covered range of rows and columns, and the kernel picked by
 * KernelFunction walks that block. The scalar kernel and the processor checks live here. The
 * results of the checks and the fastest kernel are kept in function-local statics, so they are
 * worked out once, on first use.
 */
#include "host/services/anaglyph.h"

#include <algorithm>

#include "host/services/anaglyph_kernel.h"

#ifdef _WIN32
#include <windows.h>
#endif
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// Sums run from 0 to 765, so 766 entries let PixelSum index a table without a range check.
constexpr int sumCount = 3 * 255 + 1;

unsigned PixelSum(std::uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF); }

// Dividing by 768 keeps a channel at 254 at most (765 * 255 / 768), so none spills into its
// neighbour. Red moves from the low byte of colorref to the third byte of the pixel: sum 384 with
// 0x000000FF gives 127 << 16, or 0x7F0000.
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

// Table entries have a zero fourth byte, so the OR leaves the pixel's own fourth byte intact. A
// count of 0 writes nothing, as when coverage reaches the edge of a row.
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

// AVX2 needs the processor's support and the system's saving of the wide
// registers (OSXSAVE with the YMM state enabled in XCR0).
bool ProcessorHasAvx2()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 7 holds the AVX2 bit and may be queried only where the processor reports that leaf.
    if (__get_cpuid_max(0, nullptr) < 7)
        return false;
    __cpuid(1, a, b, c, d);
    const unsigned osxsave = 1u << 27, avx = 1u << 28;
    // This test must precede xgetbv, which is an invalid instruction unless the system has enabled
    // OSXSAVE.
    if ((c & osxsave) == 0 || (c & avx) == 0)
        return false;
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    // Bits 1 and 2 of XCR0 stand for the XMM and YMM state; both must be on.
    if ((xcr0Low & 6) != 6)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & (1u << 5)) != 0;
#else
    return false;
#endif
}

using BlockKernel = void (*)(const AnaglyphBlock&);

BlockKernel KernelFunction(AnaglyphKernel kernel)
{
    switch (kernel) {
    case anaglyphSse2:
        return ComposeBlockSse2;
    case anaglyphAvx2:
        return ComposeBlockAvx2;
    default:
        return ComposeBlockScalar;
    }
}

AnaglyphKernel FastestKernel()
{
    // The order matters: the first available kernel wins, so the widest is tried first.
    for (AnaglyphKernel kernel : {anaglyphAvx2, anaglyphSse2})
        if (AnaglyphKernelAvailable(kernel))
            return kernel;
    return anaglyphScalar;
}

// Coverage in 64 bits, so that origins near the int limits cannot overflow.
AnaglyphBlock MakeBlock(const AnaglyphImages& images, std::uint32_t leftColor, std::uint32_t rightColor)
{
    const long long width = images.width, height = images.height;
    const long long originX = images.originX, originY = images.originY;
    // With width 100, rightWidth 50 and originX -20, columns 20 to 69 are covered and rightColumn
    // is 0. With originX 30, columns 0 to 19 are covered and rightColumn is 30.
    const long long firstColumn = std::clamp(-originX, 0LL, width);
    // Using firstColumn as the lower bound makes the range empty rather than negative when the
    // images do not overlap.
    const long long endColumn = std::clamp(images.rightWidth - originX, firstColumn, width);
    const long long firstRow = std::clamp(-originY, 0LL, height);
    long long endRow = std::clamp(images.rightHeight - originY, firstRow, height);
    // With no covered row, a kernel does not form a right-row address from a rightColumn that may
    // lie outside the image.
    if (endColumn == firstColumn)
        endRow = firstRow;
    AnaglyphBlock block = {};
    block.left = images.left;
    block.leftStride = images.leftStride;
    block.width = images.width;
    block.height = images.height;
    block.right = images.right;
    block.rightStride = images.rightStride;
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
        std::uint32_t* row = block.left + y * block.leftStride;
        if (y < block.firstRow || y >= block.endRow) {
            MakeGrey(row, block.width, greyTable);
            continue;
        }
        // firstRow is not subtracted from y, because row 0 of right already lines up with row 0 of
        // the block.
        const std::uint32_t* rightRow = block.right + y * block.rightStride + block.rightColumn;
        MakeGrey(row, block.firstColumn, greyTable);
        for (int x = block.firstColumn; x < block.endColumn; ++x) {
            // The left pixel is read before it is overwritten. Where both colours share a channel,
            // the OR merges bits and cannot carry into the next channel as a sum could.
            const std::uint32_t p = row[x];
            row[x] = (p & kFourthByteMask) | Tinted(leftTable, p) | Tinted(rightTable, rightRow[x - block.firstColumn]);
        }
        MakeGrey(row + block.endColumn, block.width - block.endColumn, greyTable);
    }
}

bool AnaglyphKernelAvailable(AnaglyphKernel kernel)
{
    static const bool hasSse2 = ProcessorHasSse2();
    static const bool hasAvx2 = ProcessorHasAvx2();
    switch (kernel) {
    case anaglyphScalar:
        return true;
    case anaglyphSse2:
        return hasSse2;
    case anaglyphAvx2:
        return hasAvx2;
    }
    return false;
}

void ComposeAnaglyphImagesWith(AnaglyphKernel kernel, const AnaglyphImages& images, std::uint32_t leftColor,
                               std::uint32_t rightColor)
{
    // The clamps in MakeBlock need their bounds in order, which a negative width or height would
    // break.
    if (images.width <= 0 || images.height <= 0)
        return;
    KernelFunction(kernel)(MakeBlock(images, leftColor, rightColor));
}

void ComposeAnaglyphImages(const AnaglyphImages& images, std::uint32_t leftColor, std::uint32_t rightColor)
{
    static const AnaglyphKernel fastest = FastestKernel();
    ComposeAnaglyphImagesWith(fastest, images, leftColor, rightColor);
}

void ComposeAnaglyphWith(AnaglyphKernel kernel, std::uint32_t* left, int w, int h, const std::uint32_t* right,
                         int rightWidth, int rightHeight, int originX, int originY, std::uint32_t leftColor,
                         std::uint32_t rightColor)
{
    // Rows lie back to back here, so the strides equal the widths.
    const AnaglyphImages images = {left, w, w, h, right, rightWidth, rightWidth, rightHeight, originX, originY};
    ComposeAnaglyphImagesWith(kernel, images, leftColor, rightColor);
}

void ComposeAnaglyph(std::uint32_t* left, int w, int h, const std::uint32_t* right, int rightWidth, int rightHeight,
                     int originX, int originY, std::uint32_t leftColor, std::uint32_t rightColor)
{
    const AnaglyphImages images = {left, w, w, h, right, rightWidth, rightWidth, rightHeight, originX, originY};
    ComposeAnaglyphImages(images, leftColor, rightColor);
}
