// The clock, the summaries and the settling between runs the benchmarks
// share: figures are medians of side-by-side rounds, with their spread where
// a ratio wanders.
#pragma once
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

inline double Seconds()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Spread {
    double median, low, high;
};

inline Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

inline double Median(std::vector<double> values) { return SpreadOf(std::move(values)).median; }

// Lets the window paint and handle what the last run left behind, so that
// the next run does not pay for it.
inline void SettleWindow(HWND window)
{
    UpdateWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
