// Anaglyph composition of a full-HD canvas pair beside two floors of the same
// frame: memcpy, and a streaming loop that reads both eyes and writes one
// (12 bytes a pixel, as the composition moves). Each round times the floors
// and every kernel side by side and takes the ratios within the round; the
// figures are the medians over the rounds, with their spread.
//   anaglyph_bench [ROUNDS]
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "host/services/anaglyph.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Clock = std::chrono::steady_clock;
using Frame = std::vector<std::uint32_t>;

Frame RandomImage(std::mt19937& random)
{
    Frame pixels(static_cast<size_t>(kWidth) * kHeight);
    for (std::uint32_t& pixel : pixels)
        pixel = random();
    return pixels;
}

double Milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The floor the composition is held to: each left pixel takes the right
// pixel's colour bytes, four pixels a step.
void StreamBothEyes(std::uint32_t* left, const std::uint32_t* right, size_t count)
{
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(left + i),
                         _mm_or_si128(_mm_andnot_si128(colour, l), _mm_and_si128(colour, r)));
    }
    for (; i < count; ++i)
        left[i] = (left[i] & 0xFF000000) | (right[i] & 0x00FFFFFF);
}

const char* KernelName(AnaglyphKernel kernel)
{
    return kernel == anaglyphScalar ? "scalar" : kernel == anaglyphSse2 ? "SSE2" : "AVX2";
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    std::mt19937 random(42);
    const Frame original = RandomImage(random);
    const Frame right = RandomImage(random);
    Frame left(original.size()), copy(original.size());
    const size_t bytes = original.size() * sizeof original[0];

    std::vector<AnaglyphKernel> kernels;
    for (AnaglyphKernel kernel : {anaglyphAvx2, anaglyphSse2, anaglyphScalar})
        if (AnaglyphKernelAvailable(kernel))
            kernels.push_back(kernel);

    std::vector<double> copyTimes, streamTimes;
    std::vector<std::vector<double>> composeTimes(kernels.size()), ratios(kernels.size()), copyRatios(kernels.size());
    std::uint32_t checksum = 0;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        std::memcpy(copy.data(), original.data(), bytes);
        copyTimes.push_back(Milliseconds(Clock::now() - start));

        std::memcpy(left.data(), original.data(), bytes);
        start = Clock::now();
        StreamBothEyes(left.data(), right.data(), left.size());
        streamTimes.push_back(Milliseconds(Clock::now() - start));
        checksum ^= left[round % left.size()];

        // Each composition on a fresh copy of the left image, as each paint has it.
        for (size_t k = 0; k < kernels.size(); ++k) {
            std::memcpy(left.data(), original.data(), bytes);
            start = Clock::now();
            ComposeAnaglyphWith(kernels[k], left.data(), kWidth, kHeight, right.data(), kWidth, kHeight, 0, 0,
                                0x000000FF, 0x00FFFF00);
            composeTimes[k].push_back(Milliseconds(Clock::now() - start));
            ratios[k].push_back(composeTimes[k].back() / streamTimes.back());
            copyRatios[k].push_back(composeTimes[k].back() / copyTimes.back());
            checksum = checksum * 31 + left[12345];
        }
    }

    const Spread copyTime = SpreadOf(copyTimes), streamTime = SpreadOf(streamTimes);
    std::printf("anaglyph %dx%d, median of %d side-by-side rounds [lowest, highest]\n", kWidth, kHeight, rounds);
    std::printf("  memcpy %.2f ms, streaming loop (12 bytes a pixel) %.2f ms\n", copyTime.median, streamTime.median);
    for (size_t k = 0; k < kernels.size(); ++k) {
        const Spread time = SpreadOf(composeTimes[k]), ratio = SpreadOf(ratios[k]);
        std::printf("  %-6s compose %6.2f ms   compose / streaming loop %5.2f [%.2f, %.2f]   / memcpy %5.2f\n",
                    KernelName(kernels[k]), time.median, ratio.median, ratio.low, ratio.high,
                    SpreadOf(copyRatios[k]).median);
    }
    std::printf("  (checksum %08x)\n", static_cast<unsigned>(checksum ^ copy[12345]));
    return 0;
}
