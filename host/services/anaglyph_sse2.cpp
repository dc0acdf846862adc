// The anaglyph kernel on SSE2, eight pixels a step. Built with -msse2 and run
// only where the processor has SSE2, so the rest of the host runs anywhere.
//
// It computes each channel s * c / 768 (s = blue + green + red up to 765, c a
// colour byte) exactly in 16-bit lanes with two multiply-high steps:
// t = (64 s * 256 c) >> 16 = floor(s c / 4), then (t * 43691) >> 23 =
// floor(t / 192), which equals floor(s c / 768) for every s and c that occur.
#include "host/services/anaglyph_kernel.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <array>
#include <utility>

namespace {

constexpr unsigned kThirdOf192 = 43691;  // ceil(2^23 / 192)

unsigned TintChannel(unsigned sum, unsigned channel)
{
    const unsigned t = ((sum << 6) * (channel << 8)) >> 16;
    return (t * kThirdOf192) >> 23;
}

std::uint32_t TintOne(std::uint32_t pixel, std::uint32_t colorref)
{
    const unsigned sum = (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
    return TintChannel(sum, (colorref >> 16) & 0xFF) | TintChannel(sum, (colorref >> 8) & 0xFF) << 8
           | TintChannel(sum, colorref & 0xFF) << 16;
}

// A colour's channels as 256 c in every 16-bit lane.
struct LaneColor {
    __m128i blue;
    __m128i green;
    __m128i red;
};

LaneColor SpreadColor(std::uint32_t colorref)
{
    const auto lanes = [](std::uint32_t channel) { return _mm_set1_epi16(static_cast<short>(channel << 8)); };
    return {lanes((colorref >> 16) & 0xFF), lanes((colorref >> 8) & 0xFF), lanes(colorref & 0xFF)};
}

// 64 s of eight pixels, one per 16-bit lane, in the order of the two vectors.
__m128i ScaledSums(__m128i first, __m128i second)
{
    const __m128i blueAndRed = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenOnly = _mm_set1_epi32(0x000000FF);
    const __m128i ones = _mm_set1_epi16(1);
    const auto sums = [&](__m128i pixels) {
        // Lanes (blue + green, red), then their sum in each 32-bit lane.
        const __m128i pairs =
            _mm_add_epi16(_mm_and_si128(pixels, blueAndRed), _mm_and_si128(_mm_srli_epi16(pixels, 8), greenOnly));
        return _mm_madd_epi16(pairs, ones);
    };
    return _mm_slli_epi16(_mm_packs_epi32(sums(first), sums(second)), 6);
}

__m128i TintLanes(__m128i scaledSums, __m128i channel)
{
    const __m128i third = _mm_set1_epi16(static_cast<short>(kThirdOf192));
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mulhi_epu16(scaledSums, channel), third), 7);
}

// Channels in 16-bit lanes back to eight pixels, with the fourth bytes given.
void StorePixels(std::uint32_t* out, __m128i blue, __m128i green, __m128i red, __m128i fourthFirst,
                 __m128i fourthSecond)
{
    const __m128i blueGreen = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_unpacklo_epi16(blueGreen, red), fourthFirst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                     _mm_or_si128(_mm_unpackhi_epi16(blueGreen, red), fourthSecond));
}

__m128i Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void MakeGrey(std::uint32_t* pixels, int count)
{
    const __m128i fourthMask = _mm_set1_epi32(static_cast<int>(kFourthByteMask));
    const __m128i white = _mm_set1_epi16(static_cast<short>(255 << 8));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i first = Load(pixels + x);
        const __m128i second = Load(pixels + x + 4);
        const __m128i grey = TintLanes(ScaledSums(first, second), white);
        StorePixels(pixels + x, grey, grey, grey, _mm_and_si128(first, fourthMask), _mm_and_si128(second, fourthMask));
    }
    for (; x < count; ++x)
        pixels[x] = (pixels[x] & kFourthByteMask) | TintOne(pixels[x], kGreyColor);
}

// Channels of a colour that are not 0, as bits: 1 blue, 2 green, 4 red.
unsigned ChannelMask(std::uint32_t colorref)
{
    return ((colorref >> 16) & 0xFF ? 1u : 0u) | ((colorref >> 8) & 0xFF ? 2u : 0u) | (colorref & 0xFF ? 4u : 0u);
}

template <bool present> __m128i TintIf(__m128i scaledSums, __m128i channel)
{
    if constexpr (present)
        return TintLanes(scaledSums, channel);
    return _mm_setzero_si128();
}

// One variant for each pair of channel masks: a channel that is 0 in a colour
// tints to 0 and is not computed (the default red and cyan need three of six).
template <unsigned leftChannels, unsigned rightChannels>
void ComposeSpanOf(std::uint32_t* row, const std::uint32_t* rightRow, int count, std::uint32_t leftColor,
                   std::uint32_t rightColor)
{
    const __m128i fourthMask = _mm_set1_epi32(static_cast<int>(kFourthByteMask));
    const LaneColor leftLanes = SpreadColor(leftColor);
    const LaneColor rightLanes = SpreadColor(rightColor);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i first = Load(row + x);
        const __m128i second = Load(row + x + 4);
        __m128i leftSums = _mm_setzero_si128(), rightSums = _mm_setzero_si128();
        if constexpr (leftChannels != 0)
            leftSums = ScaledSums(first, second);
        if constexpr (rightChannels != 0)
            rightSums = ScaledSums(Load(rightRow + x), Load(rightRow + x + 4));
        const __m128i blue = _mm_or_si128(TintIf<(leftChannels & 1) != 0>(leftSums, leftLanes.blue),
                                          TintIf<(rightChannels & 1) != 0>(rightSums, rightLanes.blue));
        const __m128i green = _mm_or_si128(TintIf<(leftChannels & 2) != 0>(leftSums, leftLanes.green),
                                           TintIf<(rightChannels & 2) != 0>(rightSums, rightLanes.green));
        const __m128i red = _mm_or_si128(TintIf<(leftChannels & 4) != 0>(leftSums, leftLanes.red),
                                         TintIf<(rightChannels & 4) != 0>(rightSums, rightLanes.red));
        StorePixels(row + x, blue, green, red, _mm_and_si128(first, fourthMask), _mm_and_si128(second, fourthMask));
    }
    for (; x < count; ++x)
        row[x] = (row[x] & kFourthByteMask) | TintOne(row[x], leftColor) | TintOne(rightRow[x], rightColor);
}

using SpanFunction = void (*)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t, std::uint32_t);

template <std::size_t... masks> constexpr std::array<SpanFunction, 64> SpanTable(std::index_sequence<masks...>)
{
    return {&ComposeSpanOf<(masks & 7), (masks >> 3)>...};
}

constexpr std::array<SpanFunction, 64> spanFunctions = SpanTable(std::make_index_sequence<64>());

}  // namespace

void ComposeBlockSse2(const AnaglyphBlock& block)
{
    const SpanFunction composeSpan = spanFunctions[ChannelMask(block.leftColor) | ChannelMask(block.rightColor) << 3];
    for (int y = 0; y < block.height; ++y) {
        std::uint32_t* row = block.left + static_cast<std::ptrdiff_t>(y) * block.width;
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

#else

// Without SSE2 in the compiler this kernel is never chosen; the scalar one stands in.
void ComposeBlockSse2(const AnaglyphBlock& block) { ComposeBlockScalar(block); }

#endif
