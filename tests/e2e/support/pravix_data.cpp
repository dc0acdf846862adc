/*
 * Solves y'' = -sin t from y = 0 and v = 0 with step h = 8 / m, and adds a row of text for each
 * finished step, with the line break in front of the row.
 */
#include "tests/e2e/support/pravix_data.h"

#include <cmath>
#include <cstdio>

// The trapezoidal corrector after an Euler predictor, written out afresh.
std::string ExpectedPravixData(int m, double r, int n)
{
    double h = 8.0 / m;
    std::string data;
    char row[128];
    double y = 0.0, v = 0.0;
    auto addRow = [&](int i, double yi, double vi, int passes) {
        _snprintf(row, sizeof row, "\r\n%8.5f  %8.5f %8.5f  %d", i * h, yi, vi, passes);
        data += row;
    };
    addRow(0, 0.0, 0.0, 0);
    for (int i = 1; i < m; ++i) {
        double t = i * h;
        double vPredicted = v - h * std::sin(t - h);
        double yPredicted = y + h * v;
        double vNext = 0, yNext = 0;
        int passes = 0;
        for (;;) {
            vNext = v - h * (std::sin(t) + std::sin(t - h)) / 2.0;
            yNext = y + h * (v + vPredicted) / 2.0;
            ++passes;
            // With r = 0.1, both changes must be below 0.01.
            bool converged = std::fabs(vNext - vPredicted) / 0.1 < r && std::fabs(yNext - yPredicted) / 0.1 < r;
            if (converged)
                break;
            vPredicted = vNext;
            yPredicted = yNext;
            if (passes > n)
                break;
        }
        // A step that takes more than n passes ends the data without its row: with n = 10, an
        // eleventh pass may run, but its result is not written.
        if (passes > n)
            return data;
        y = yNext;
        v = vNext;
        addRow(i, y, v, passes);
    }
    return data;
}
