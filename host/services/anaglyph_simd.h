// The vector anaglyph kernel, written once over a vector type V: a struct of
// static operations on 16-bit and 32-bit lanes with V::pixels pixels a vector.
// Included by one source per instruction set, each built with its own options.
//
// It computes each channel s * c / 768 (s = blue + green + red up to 765, c a
// colour byte) exactly in 16-bit lanes with two multiply-high steps:
// t = (64 s * 256 c) >> 16 = floor(s c / 4), then (t * 43691) >> 23 =
// floor(t / 192), which equals floor(s c / 768) for every s and c that occur.
#pragma once

#include <array>
#include <utility>

#include "host/services/anaglyph_kernel.h"

namespace anaglyph_simd {

constexpr unsigned kThirdOf192 = 43691;  // ceil(2^23 / 192)

inline unsigned TintChannel(unsigned sum, unsigned channel)
{
    const unsigned t = ((sum << 6) * (channel << 8)) >> 16;
    return (t * kThirdOf192) >> 23;
}

inline std::uint32_t TintOne(std::uint32_t pixel, std::uint32_t colorref)
{
    const unsigned sum = (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
    return TintChannel(sum, (colorref >> 16) & 0xFF) | TintChannel(sum, (colorref >> 8) & 0xFF) << 8
           | TintChannel(sum, colorref & 0xFF) << 16;
}

// Channels of a colour that are not 0, as bits: 1 blue, 2 green, 4 red.
inline unsigned ChannelMask(std::uint32_t colorref)
{
    return ((colorref >> 16) & 0xFF ? 1u : 0u) | ((colorref >> 8) & 0xFF ? 2u : 0u) | (colorref & 0xFF ? 4u : 0u);
}

template <typename V> struct Kernel {
    using Vec = typename V::Vec;
    static constexpr int step = 2 * V::pixels;  // two vectors of pixels give one vector of 16-bit sums

    // A colour's channels as 256 c in every 16-bit lane.
    struct LaneColor {
        Vec blue;
        Vec green;
        Vec red;
    };

    static LaneColor SpreadColor(std::uint32_t colorref)
    {
        const auto lanes = [](std::uint32_t channel) { return V::Set16(static_cast<short>(channel << 8)); };
        return {lanes((colorref >> 16) & 0xFF), lanes((colorref >> 8) & 0xFF), lanes(colorref & 0xFF)};
    }

    // 64 s of the pixels of two vectors, one per 16-bit lane, in pixel order
    // within each 128-bit half (the store below undoes the same interleave).
    static Vec ScaledSums(Vec first, Vec second)
    {
        const Vec blueAndRed = V::Set32(0x00FF00FF);
        const Vec greenOnly = V::Set32(0x000000FF);
        const Vec ones = V::Set16(1);
        const auto sums = [&](Vec pixels) {
            // Lanes (blue + green, red), then their sum in each 32-bit lane.
            const Vec pairs =
                V::Add16(V::And(pixels, blueAndRed), V::And(V::template ShiftRight16<8>(pixels), greenOnly));
            return V::MultiplyAdd16(pairs, ones);
        };
        return V::template ShiftLeft16<6>(V::Pack32(sums(first), sums(second)));
    }

    static Vec TintLanes(Vec scaledSums, Vec channel)
    {
        const Vec third = V::Set16(static_cast<short>(kThirdOf192));
        return V::template ShiftRight16<7>(V::MultiplyHigh16(V::MultiplyHigh16(scaledSums, channel), third));
    }

    // Channels in 16-bit lanes back to the pixels of two vectors, with the fourth bytes given.
    static void StorePixels(std::uint32_t* out, Vec blue, Vec green, Vec red, Vec fourthFirst, Vec fourthSecond)
    {
        const Vec blueGreen = V::Or(blue, V::template ShiftLeft16<8>(green));
        V::Store(out, V::Or(V::UnpackLow16(blueGreen, red), fourthFirst));
        V::Store(out + V::pixels, V::Or(V::UnpackHigh16(blueGreen, red), fourthSecond));
    }

    static void MakeGrey(std::uint32_t* pixels, int count)
    {
        const Vec fourthMask = V::Set32(static_cast<int>(kFourthByteMask));
        const Vec white = V::Set16(static_cast<short>(255 << 8));
        int x = 0;
        for (; x + step <= count; x += step) {
            const Vec first = V::Load(pixels + x);
            const Vec second = V::Load(pixels + x + V::pixels);
            const Vec grey = TintLanes(ScaledSums(first, second), white);
            StorePixels(pixels + x, grey, grey, grey, V::And(first, fourthMask), V::And(second, fourthMask));
        }
        for (; x < count; ++x)
            pixels[x] = (pixels[x] & kFourthByteMask) | TintOne(pixels[x], kGreyColor);
    }

    template <bool present> static Vec TintIf(Vec scaledSums, Vec channel)
    {
        if constexpr (present)
            return TintLanes(scaledSums, channel);
        return V::Zero();
    }

    // One variant for each pair of channel masks: a channel that is 0 in a colour
    // tints to 0 and is not computed (the default red and cyan need three of six).
    template <unsigned leftChannels, unsigned rightChannels>
    static void ComposeSpanOf(std::uint32_t* row, const std::uint32_t* rightRow, int count, std::uint32_t leftColor,
                              std::uint32_t rightColor)
    {
        const Vec fourthMask = V::Set32(static_cast<int>(kFourthByteMask));
        const LaneColor leftLanes = SpreadColor(leftColor);
        const LaneColor rightLanes = SpreadColor(rightColor);
        int x = 0;
        for (; x + step <= count; x += step) {
            const Vec first = V::Load(row + x);
            const Vec second = V::Load(row + x + V::pixels);
            Vec leftSums = V::Zero(), rightSums = V::Zero();
            if constexpr (leftChannels != 0)
                leftSums = ScaledSums(first, second);
            if constexpr (rightChannels != 0)
                rightSums = ScaledSums(V::Load(rightRow + x), V::Load(rightRow + x + V::pixels));
            const Vec blue = V::Or(TintIf<(leftChannels & 1) != 0>(leftSums, leftLanes.blue),
                                   TintIf<(rightChannels & 1) != 0>(rightSums, rightLanes.blue));
            const Vec green = V::Or(TintIf<(leftChannels & 2) != 0>(leftSums, leftLanes.green),
                                    TintIf<(rightChannels & 2) != 0>(rightSums, rightLanes.green));
            const Vec red = V::Or(TintIf<(leftChannels & 4) != 0>(leftSums, leftLanes.red),
                                  TintIf<(rightChannels & 4) != 0>(rightSums, rightLanes.red));
            StorePixels(row + x, blue, green, red, V::And(first, fourthMask), V::And(second, fourthMask));
        }
        for (; x < count; ++x)
            row[x] = (row[x] & kFourthByteMask) | TintOne(row[x], leftColor) | TintOne(rightRow[x], rightColor);
    }

    using SpanFunction = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t);

    template <std::size_t... masks>
    static constexpr std::array<SpanFunction, 64> SpanTable(std::index_sequence<masks...>)
    {
        return {&ComposeSpanOf<(masks & 7), (masks >> 3)>...};
    }

    static void ComposeBlock(const AnaglyphBlock& block)
    {
        static constexpr std::array<SpanFunction, 64> spanFunctions = SpanTable(std::make_index_sequence<64>());
        const SpanFunction composeSpan =
            spanFunctions[ChannelMask(block.leftColor) | ChannelMask(block.rightColor) << 3];
        for (int y = 0; y < block.height; ++y) {
            std::uint32_t* row = block.left + y * block.leftStride;
            if (y < block.firstRow || y >= block.endRow) {
                MakeGrey(row, block.width);
                continue;
            }
            MakeGrey(row, block.firstColumn);
            composeSpan(row + block.firstColumn, block.right + y * block.rightStride + block.rightColumn,
                        block.endColumn - block.firstColumn, block.leftColor, block.rightColor);
            MakeGrey(row + block.endColumn, block.width - block.endColumn);
        }
    }
};

}  // namespace anaglyph_simd
