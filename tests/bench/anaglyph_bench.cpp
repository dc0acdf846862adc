// Anaglyph composition of a full-HD canvas pair against a plain copy of the
// same bytes: the composition runs once per paint, so this is its cost.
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
constexpr int kRounds = 40;

using Clock = std::chrono::steady_clock;

std::vector<std::uint32_t> RandomImage(std::mt19937& random)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (std::uint32_t& pixel : pixels)
        pixel = random() & 0x00FFFFFF;
    return pixels;
}

double Seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

double MegapixelsPerSecond(double seconds) { return static_cast<double>(kWidth) * kHeight * kRounds / seconds / 1e6; }

}  // namespace

int main()
{
    std::mt19937 random(42);
    const std::vector<std::uint32_t> original = RandomImage(random);
    const std::vector<std::uint32_t> right = RandomImage(random);
    std::vector<std::uint32_t> left = original;
    std::vector<std::uint32_t> copy(left.size());
    const size_t bytes = left.size() * sizeof left[0];

    // Each round composes a fresh left image, as each paint does.
    Clock::duration composeTime{};
    for (int round = 0; round < kRounds; ++round) {
        std::memcpy(left.data(), original.data(), bytes);
        Clock::time_point start = Clock::now();
        ComposeAnaglyph(left.data(), kWidth, kHeight, right.data(), kWidth, kHeight, 0, 0, 0x000000FF, 0x00FFFF00);
        composeTime += Clock::now() - start;
    }

    Clock::time_point start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        std::memcpy(copy.data(), round % 2 == 0 ? left.data() : original.data(), bytes);
    }
    Clock::duration copyTime = Clock::now() - start;

    std::uint32_t checksum = 0;
    for (size_t i = 0; i < left.size(); i += 997)
        checksum ^= left[i] ^ copy[i];

    double compose = MegapixelsPerSecond(Seconds(composeTime));
    double plain = MegapixelsPerSecond(Seconds(copyTime));
    std::printf("anaglyph %dx%d, %d rounds\n", kWidth, kHeight, kRounds);
    std::printf("  ComposeAnaglyph  %9.1f Mpixel/s  (%.2f ms per frame)\n", compose,
                Seconds(composeTime) * 1e3 / kRounds);
    std::printf("  memcpy           %9.1f Mpixel/s  (%.2f ms per frame)\n", plain, Seconds(copyTime) * 1e3 / kRounds);
    std::printf("  memcpy / compose %9.2f\n", plain / compose);
    std::printf("  (checksum %08x)\n", static_cast<unsigned>(checksum));
    return 0;
}
