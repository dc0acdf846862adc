// Anaglyph composition of a full-HD canvas pair beside a plain copy of the
// same frame: the composition runs once per paint, so this is its cost. Each
// round times one copy and one composition side by side and takes their ratio
// within the round; the figures are the medians over the rounds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "host/services/anaglyph.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRounds = 41;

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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timings {
    double copy;     // ms per frame
    double compose;  // ms per frame
    double ratio;    // compose / copy
};

// Times rounds of memcpy and of the kernel side by side, each composition on
// a fresh copy of the left image as each paint has it.
Timings Measure(AnaglyphKernel kernel, const Frame& original, const Frame& right, Frame& left, Frame& copy)
{
    const size_t bytes = original.size() * sizeof original[0];
    std::vector<double> copyTimes, composeTimes, ratios;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point start = Clock::now();
        std::memcpy(copy.data(), original.data(), bytes);
        copyTimes.push_back(Milliseconds(Clock::now() - start));

        std::memcpy(left.data(), original.data(), bytes);
        start = Clock::now();
        ComposeAnaglyphWith(kernel, left.data(), kWidth, kHeight, right.data(), kWidth, kHeight, 0, 0, 0x000000FF,
                            0x00FFFF00);
        composeTimes.push_back(Milliseconds(Clock::now() - start));
        ratios.push_back(composeTimes.back() / copyTimes.back());
    }
    return {Median(copyTimes), Median(composeTimes), Median(ratios)};
}

}  // namespace

int main()
{
    std::mt19937 random(42);
    const Frame original = RandomImage(random);
    const Frame right = RandomImage(random);
    Frame left(original.size()), copy(original.size());

    std::printf("anaglyph %dx%d, median of %d side-by-side rounds\n", kWidth, kHeight, kRounds);
    std::printf("  %-8s %10s %10s %18s\n", "kernel", "memcpy ms", "compose ms", "compose / memcpy");
    std::uint32_t checksum = 0;
    for (AnaglyphKernel kernel : {anaglyphSse2, anaglyphScalar}) {
        if (!AnaglyphKernelAvailable(kernel))
            continue;
        const Timings t = Measure(kernel, original, right, left, copy);
        std::printf("  %-8s %10.2f %10.2f %18.2f\n", kernel == anaglyphSse2 ? "SSE2" : "scalar", t.copy, t.compose,
                    t.ratio);
        for (size_t i = 0; i < left.size(); i += 997)
            checksum = checksum * 31 + left[i];
    }
    std::printf("  (checksum %08x)\n", static_cast<unsigned>(checksum ^ copy[12345]));
    return 0;
}
