// Random blocks composed by the scalar and the SSE2 kernel, which must agree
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
};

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
    ComposeAnaglyphWith(kernel, out.data(), c.w, c.h, c.right.empty() ? nullptr : c.right.data(), c.rightWidth,
                        c.rightHeight, c.originX, c.originY, c.leftColor, c.rightColor);
    return out;
}

inline void ExpectKernelsAgreeOnRandomBlocks(std::uint32_t seed, int rounds)
{
    ASSERT_TRUE(AnaglyphKernelAvailable(anaglyphSse2)) << "this processor has SSE2";
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const AnaglyphCase c = RandomAnaglyphCase(random);
        const std::vector<std::uint32_t> expected = RuleComposed(c);
        ASSERT_EQ(expected, KernelComposed(anaglyphScalar, c))
            << "scalar, round " << round << ": " << c.w << "x" << c.h << " right " << c.rightWidth << "x"
            << c.rightHeight << " at " << c.originX << "," << c.originY;
        ASSERT_EQ(expected, KernelComposed(anaglyphSse2, c))
            << "SSE2, round " << round << ": " << c.w << "x" << c.h << " right " << c.rightWidth << "x" << c.rightHeight
            << " at " << c.originX << "," << c.originY;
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
    for (AnaglyphKernel kernel : {anaglyphScalar, anaglyphSse2}) {
        ASSERT_TRUE(AnaglyphKernelAvailable(kernel));
        for (unsigned c = 0; c <= 255; ++c) {
            const std::uint32_t colour = c * 0x00010101u;
            std::vector<std::uint32_t> leftSide = sums, rightSide = black;
            ComposeAnaglyphWith(kernel, leftSide.data(), 766, 1, black.data(), 766, 1, 0, 0, colour, 0);
            ComposeAnaglyphWith(kernel, rightSide.data(), 766, 1, sums.data(), 766, 1, 0, 0, 0, colour);
            for (unsigned s = 0; s < sums.size(); ++s) {
                const std::uint32_t q = s * c / 768;
                ASSERT_EQ(pixel(q, q, q, s & 0xFF), leftSide[s]) << "kernel " << kernel << " s " << s << " c " << c;
                ASSERT_EQ(pixel(q, q, q, 0), rightSide[s]) << "kernel " << kernel << " s " << s << " c " << c;
            }
        }
    }
}
