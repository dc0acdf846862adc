// What ComposeAnaglyph hands its kernels: one block with its coverage worked
// out, so a kernel only walks rows and columns. Private to the anaglyph files.
#pragma once

#include <cstddef>
#include <cstdint>

struct AnaglyphBlock {
    std::uint32_t* left;  // width x height pixels, rows leftStride pixels apart
    std::ptrdiff_t leftStride;
    int width;
    int height;
    // The right-eye pixel over left pixel (x, y), for firstRow <= y < endRow and
    // firstColumn <= x < endColumn, is right[y * rightStride + rightColumn + x - firstColumn].
    // Every other pixel is uncovered, and an empty column range covers no row.
    const std::uint32_t* right;
    std::ptrdiff_t rightStride;
    std::ptrdiff_t rightColumn;
    int firstRow;
    int endRow;
    int firstColumn;
    int endColumn;
    std::uint32_t leftColor;
    std::uint32_t rightColor;
};

inline constexpr std::uint32_t kGreyColor = 0x00FFFFFF;
inline constexpr std::uint32_t kFourthByteMask = 0xFF000000;

void ComposeBlockScalar(const AnaglyphBlock& block);
void ComposeBlockSse2(const AnaglyphBlock& block);
void ComposeBlockAvx2(const AnaglyphBlock& block);
