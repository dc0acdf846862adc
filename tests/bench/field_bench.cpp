// kalvos_show_field on a 512 x 512 field through the real host's services,
// beside its floor: the same values through a plain lookup in a 256-entry
// colour table into a pixel buffer, and one SetDIBitsToDevice of it into a
// canvas of the same size. Each round times both side by side; the figures
// are the medians of the rounds, with the spread of the ratio.
//   field_bench [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "host/services/service_tables.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "host/shell/main_window.h"
#include "sdk/kalvos_field.h"
#include "tests/bench/bench_timing.h"

namespace {

constexpr int kSide = 512;
constexpr int kCalls = 20;

// The floor: what any display of the field must do at least.
void LookupAndCopy(const std::vector<double>& values, const DWORD* table, std::vector<DWORD>& pixels, HDC dc)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(values[i] * 255.0 + 0.5);
        pixels[i] = table[std::min(255, std::max(0, index))];
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, 0, 0, kSide, kSide, 0, 0, 0, kSide, pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        std::fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    HostServiceTable& host = hostServiceTable;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> values(static_cast<size_t>(kSide) * kSide);
    for (double& v : values)
        v = uniform(random);
    DWORD table[256];
    kalvos_field_colors("viridis", table);
    std::vector<DWORD> pixels(values.size());
    CanvasBitmap* floorCanvas = host.CreateCanvasBitmap(kSide, kSide);
    if (floorCanvas == nullptr || kalvos_show_field(&host, values.data(), kSide, kSide, 0, 1, nullptr, 0) != 0) {
        std::fprintf(stderr, "no canvas\n");
        return 1;
    }

    std::vector<double> helper, floor, ratios;
    for (int round = 0; round < rounds; ++round) {
        SettleWindow(mainWindow);
        double start = Seconds();
        for (int call = 0; call < kCalls; ++call)
            kalvos_show_field(&host, values.data(), kSide, kSide, 0.0, 1.0, "viridis", 0);
        GdiFlush();
        const double helperSeconds = Seconds() - start;
        SettleWindow(mainWindow);
        start = Seconds();
        for (int call = 0; call < kCalls; ++call)
            LookupAndCopy(values, table, pixels, floorCanvas->dc);
        GdiFlush();
        const double floorSeconds = Seconds() - start;
        helper.push_back(helperSeconds / kCalls);
        floor.push_back(floorSeconds / kCalls);
        ratios.push_back(helperSeconds / floorSeconds);
    }
    const Spread ratio = SpreadOf(ratios);
    std::printf("field, %d x %d, %d calls a round; medians of %d side-by-side rounds [lowest, highest]\n", kSide, kSide,
                kCalls, rounds);
    std::printf("  kalvos_show_field / lookup + SetDIBitsToDevice  %6.2f ms  floor %6.2f ms  ratio %4.2f [%.2f, %.2f]"
                "  (goal <= 1.5)\n",
                Median(helper) * 1e3, Median(floor) * 1e3, ratio.median, ratio.low, ratio.high);
    kalvos_field_release(&host);
    host.DeleteCanvasBitmap(floorCanvas);
    return 0;
}
