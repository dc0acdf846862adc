// Random blocks composed by every kernel (scalar, SSE2, AVX2), which must agree
// with each other and with the pixel rule. Shared by the native and the Wine
// tests, so both compilers' SSE2 code is checked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "host/services/anaglyph.h"

struct AnaglyphCase {
    int w, h, rightWidth, rightHeight, originX, originY;
    std::uint32_t leftColor, rightColor;
    std::vector<std::uint32_t> left;
    std::vector<std::uint32_t> right;  // its rows from originY on, as many as are read
    int leftPad = 0, rightPad = 0;     // pixels past each row when the block lies in a wider image
};

inline constexpr AnaglyphKernel kEveryKernel[] = {anaglyphScalar, anaglyphSse2, anaglyphAvx2};

inline const char* KernelName(AnaglyphKernel kernel)
{
    return kernel == anaglyphScalar ? "scalar" : kernel == anaglyphSse2 ? "SSE2" : "AVX2";
}

// The kernels this processor runs, and a check that a processor with the
// instructions gets its kernel.
inline std::vector<AnaglyphKernel> AvailableKernels()
{
    std::vector<AnaglyphKernel> kernels;
    for (AnaglyphKernel kernel : kEveryKernel)
        if (AnaglyphKernelAvailable(kernel))
            kernels.push_back(kernel);
    EXPECT_TRUE(AnaglyphKernelAvailable(anaglyphSse2)) << "this processor has SSE2";
    EXPECT_EQ(AnaglyphKernelAvailable(anaglyphAvx2), __builtin_cpu_supports("avx2") != 0)
        << "AVX2 is taken where the processor has it";
    return kernels;
}

inline AnaglyphCase RandomAnaglyphCase(std::mt19937& random)
{
    const auto in = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    AnaglyphCase c;
    c.w = in(1, 70);
    c.h = in(1, 12);
    c.rightWidth = in(-2, 90);
    c.rightHeight = in(-3, 20);
    c.originX = in(0, 9) == 0 ? in(-80, -1) : in(0, 90);
    c.originY = in(0, 9) == 0 ? in(-15, -1) : in(0, 25);
    // Each channel is 0 half the time, so every pair of channel sets occurs;
    // the top byte is no colour.
    const auto colour = [&random] {
        std::uint32_t value = random();
        for (int shift = 0; shift < 24; shift += 8)
            if (random() % 2 == 0)
                value &= ~(0xFFu << shift);
        return value;
    };
    if (in(0, 2) == 0) {
        c.leftPad = in(1, 9);
        c.rightPad = in(0, 9);
    }
    c.leftColor = colour();
    c.rightColor = colour();
    c.left.resize(static_cast<std::size_t>(c.w) * c.h);
    for (auto& p : c.left)
        p = random();
    const int rows = std::clamp(c.rightHeight - c.originY, 0, c.h);
    c.right.resize(static_cast<std::size_t>(std::max(c.rightWidth, 0)) * rows);
    for (auto& p : c.right)
        p = random();
    return c;
}

// The pixel rule written out, one pixel at a time.
inline std::vector<std::uint32_t> RuleComposed(const AnaglyphCase& c)
{
    std::vector<std::uint32_t> out = c.left;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            std::uint32_t& p = out[static_cast<std::size_t>(y) * c.w + x];
            const long long X = static_cast<long long>(c.originX) + x, Y = static_cast<long long>(c.originY) + y;
            const bool covered = X >= 0 && X < c.rightWidth && Y >= 0 && Y < c.rightHeight;
            const std::uint32_t colour =
                covered ? TintPixel(p, c.leftColor)
                              | TintPixel(c.right[static_cast<std::size_t>(y) * c.rightWidth + X], c.rightColor)
                        : TintPixel(p, 0x00FFFFFF);
            p = (p & 0xFF000000) | colour;
        }
    }
    return out;
}

inline std::vector<std::uint32_t> KernelComposed(AnaglyphKernel kernel, const AnaglyphCase& c)
{
    std::vector<std::uint32_t> out = c.left;
    if (c.leftPad == 0 && c.rightPad == 0) {
        ComposeAnaglyphWith(kernel, out.data(), c.w, c.h, c.right.empty() ? nullptr : c.right.data(), c.rightWidth,
                            c.rightHeight, c.originX, c.originY, c.leftColor, c.rightColor);
        return out;
    }
    // The same block inside wider images, whose extra pixels must stay as they were.
    constexpr std::uint32_t kPadPixel = 0xA5C3E1F7;
    const int rightWidth = std::max(c.rightWidth, 0);
    const std::ptrdiff_t leftStride = c.w + c.leftPad, rightStride = rightWidth + c.rightPad;
    const int rightRows = rightWidth > 0 ? static_cast<int>(c.right.size()) / rightWidth : 0;
    std::vector<std::uint32_t> wideLeft(static_cast<std::size_t>(leftStride) * c.h, kPadPixel);
    std::vector<std::uint32_t> wideRight(static_cast<std::size_t>(rightStride) * rightRows, kPadPixel);
    for (int y = 0; y < c.h; ++y)
        std::copy_n(c.left.begin() + static_cast<std::ptrdiff_t>(y) * c.w, c.w, wideLeft.begin() + y * leftStride);
    for (int y = 0; y < rightRows; ++y)
        std::copy_n(c.right.begin() + static_cast<std::ptrdiff_t>(y) * rightWidth, rightWidth,
                    wideRight.begin() + y * rightStride);
    const AnaglyphImages images = {
        wideLeft.data(), leftStride,   c.w,           c.h,       wideRight.empty() ? nullptr : wideRight.data(),
        rightStride,     c.rightWidth, c.rightHeight, c.originX, c.originY};
    ComposeAnaglyphImagesWith(kernel, images, c.leftColor, c.rightColor);
    for (int y = 0; y < c.h; ++y) {
        std::copy_n(wideLeft.begin() + y * leftStride, c.w, out.begin() + static_cast<std::ptrdiff_t>(y) * c.w);
        for (int x = c.w; x < leftStride; ++x)
            if (wideLeft[static_cast<std::size_t>(y * leftStride + x)] != kPadPixel)
                out.assign(1, 0);  // a write past the block fails the comparison
    }
    return out;
}

inline void ExpectKernelsAgreeOnRandomBlocks(std::uint32_t seed, int rounds)
{
    const std::vector<AnaglyphKernel> kernels = AvailableKernels();
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const AnaglyphCase c = RandomAnaglyphCase(random);
        const std::vector<std::uint32_t> expected = RuleComposed(c);
        for (AnaglyphKernel kernel : kernels)
            ASSERT_EQ(expected, KernelComposed(kernel, c))
                << KernelName(kernel) << ", round " << round << ": " << c.w << "x" << c.h << " right " << c.rightWidth
                << "x" << c.rightHeight << " at " << c.originX << "," << c.originY << " pads " << c.leftPad << ","
                << c.rightPad;
    }
}

// Every kernel against the division itself, for all 766 sums and 256 channel
// values, on the left and on the right side; fourth bytes are kept.
inline void ExpectEveryKernelTintsExactly()
{
    const auto pixel = [](unsigned blue, unsigned green, unsigned red, unsigned fourth) {
        return blue | green << 8 | red << 16 | fourth << 24;
    };
    std::vector<std::uint32_t> sums(766);
    for (unsigned s = 0; s < sums.size(); ++s) {
        const unsigned blue = s < 255 ? s : 255, green = s - blue < 255 ? s - blue : 255;
        sums[s] = pixel(blue, green, s - blue - green, s & 0xFF);
    }
    const std::vector<std::uint32_t> black(sums.size(), 0);
    for (AnaglyphKernel kernel : AvailableKernels()) {
        for (unsigned c = 0; c <= 255; ++c) {
            const std::uint32_t colour = c * 0x00010101u;
            std::vector<std::uint32_t> leftSide = sums, rightSide = black;
            ComposeAnaglyphWith(kernel, leftSide.data(), 766, 1, black.data(), 766, 1, 0, 0, colour, 0);
            ComposeAnaglyphWith(kernel, rightSide.data(), 766, 1, sums.data(), 766, 1, 0, 0, 0, colour);
            for (unsigned s = 0; s < sums.size(); ++s) {
                const std::uint32_t q = s * c / 768;
                ASSERT_EQ(pixel(q, q, q, s & 0xFF), leftSide[s]) << KernelName(kernel) << " s " << s << " c " << c;
                ASSERT_EQ(pixel(q, q, q, 0), rightSide[s]) << KernelName(kernel) << " s " << s << " c " << c;
            }
        }
    }
}
