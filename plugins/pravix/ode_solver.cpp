/*
 * Integrates the system one grid point at a time: an Euler step predicts the new values, then
 * trapezoidal passes correct them until two successive passes agree. Each point needs only the one
 * before it, so the integration stops at the first point that does not settle.
 */
#include "plugins/pravix/ode_solver.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The changes are scaled by this constant before they are compared with r.
static constexpr double kChangeScale = 0.1;

GridPoint* CreateGrid(int count)
{
    if (count < 1 || static_cast<std::size_t>(count) > SIZE_MAX / sizeof(GridPoint))
        return nullptr;
    return static_cast<GridPoint*>(std::calloc(static_cast<std::size_t>(count), sizeof(GridPoint)));
}

void FreeGrid(GridPoint* grid) { std::free(grid); }

SolveResult SolveGrid(GridPoint* grid, int count, double h, double r, int maxPasses)
{
    if (grid == nullptr || count < 1)
        return {0, false, 0};
    for (int i = 1; i < count; ++i) {
        const double t = i * h;
        const GridPoint p = grid[i - 1];
        double vp = p.v - h * std::sin(t - h);
        double yp = p.y + h * p.v;
        double vn = 0.0;
        double yn = 0.0;
        // Wider than int so that a limit of INT_MAX cannot overflow the count.
        long long passes = 0;
        for (;;) {
            // This does not depend on vp, so v is final after the first pass; only y still
            // changes, when the second pass uses the corrected v.
            vn = p.v - h * (std::sin(t) + std::sin(t - h)) / 2.0;
            yn = p.y + h * (p.v + vp) / 2.0;
            ++passes;
            // With r = 0.1 both changes must be below 0.01. The comparison is strict, so r = 0 is
            // never met.
            if (std::fabs(vn - vp) / kChangeScale < r && std::fabs(yn - yp) / kChangeScale < r)
                break;
            vp = vn;
            yp = yn;
            if (passes > maxPasses)
                break;
        }
        if (passes > maxPasses)
            return {i, true, passes};
        grid[i] = {yn, vn, static_cast<int>(passes)};
    }
    return {count, false, 0};
}

bool ParameterLineFits(int m, double h, double r, int maxPasses)
{
    const int length = std::snprintf(nullptr, 0, kParameterLineFormat, m, h, r, maxPasses);
    return length >= 0 && static_cast<std::size_t>(length) <= kMaxConsoleText;
}
