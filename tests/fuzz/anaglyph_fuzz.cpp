// The anaglyph kernels on any block, right-eye size, origin (near the int
// limits too), colours and pixels: both kernels write only the block, read
// only the right-eye rows they are given, and agree with the pixel rule.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "host/services/anaglyph.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

int Coordinate(FuzzedDataProvider& input, int small)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return input.ConsumeIntegral<int>();
    case 1:
        return input.PickValueInArray({INT_MIN, INT_MIN + 1, -INT_MAX / 2, INT_MAX / 2, INT_MAX - 1, INT_MAX});
    default:
        return input.ConsumeIntegralInRange(-small, small);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int w = input.ConsumeIntegralInRange(-2, 80);
    const int h = input.ConsumeIntegralInRange(-2, 20);
    const int rightWidth = Coordinate(input, 100);
    const int rightHeight = Coordinate(input, 30);
    const int originX = Coordinate(input, 100);
    const int originY = Coordinate(input, 30);
    const std::uint32_t leftColor = input.ConsumeIntegral<std::uint32_t>();
    const std::uint32_t rightColor = input.ConsumeIntegral<std::uint32_t>();

    // The right-eye buffer holds exactly the rows a caller must give: those
    // from originY on that the block can reach, each rightWidth pixels wide.
    const long long rows = std::clamp(static_cast<long long>(rightHeight) - originY, 0LL, std::max(h, 0) * 1LL);
    const long long rightPixels = rightWidth > 0 ? rows * rightWidth : 0;
    if (rightPixels > 4096)
        return 0;
    std::vector<std::uint32_t> left(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
    std::vector<std::uint32_t> right(static_cast<std::size_t>(rightPixels));
    for (auto& p : left)
        p = input.ConsumeIntegral<std::uint32_t>();
    for (auto& p : right)
        p = input.ConsumeIntegral<std::uint32_t>();

    std::vector<std::uint32_t> expected = left;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = expected[static_cast<std::size_t>(y) * w + x];
            const long long X = static_cast<long long>(originX) + x, Y = static_cast<long long>(originY) + y;
            const bool covered = X >= 0 && X < rightWidth && Y >= 0 && Y < rightHeight;
            const std::uint32_t colour =
                covered ? TintPixel(p, leftColor)
                              | TintPixel(right[static_cast<std::size_t>(y * rightWidth + X)], rightColor)
                        : TintPixel(p, 0x00FFFFFF);
            p = (p & 0xFF000000) | colour;
        }
    }
    for (AnaglyphKernel kernel : {anaglyphScalar, anaglyphSse2, anaglyphAvx2}) {
        if (!AnaglyphKernelAvailable(kernel))
            continue;
        std::vector<std::uint32_t> composed = left;
        // Null when empty, so that a kernel reading a right-eye pixel it was not given faults.
        ComposeAnaglyphWith(kernel, composed.empty() ? nullptr : composed.data(), w, h,
                            right.empty() ? nullptr : right.data(), rightWidth, rightHeight, originX, originY,
                            leftColor, rightColor);
        FUZZ_CHECK(composed == expected);
    }
    return 0;
}
