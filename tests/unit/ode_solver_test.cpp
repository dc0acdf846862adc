/*
 * Checks a step-by-step solver of y' = v, v' = -sin t on the interval from 0 to 8, starting from
 * zero. Its results are compared with a second implementation written here, and then in separate
 * tests for convergence, failure and refused input. A grid comes from CreateGrid, is filled by
 * SolveGrid and is released through the Grid pointer. The last tests cover the console texts that
 * show parameters and rows.
 */
#include "plugins/pravix/ode_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct GridDeleter {
    void operator()(GridPoint* grid) const { FreeGrid(grid); }
};
using Grid = std::unique_ptr<GridPoint[], GridDeleter>;

// The same method written out on its own: predictor, then trapezoidal
// corrector passes until both scaled changes fall below r.
struct Reference {
    std::vector<GridPoint> points;
    // Equals m after a full run, otherwise the index of the point that failed.
    int stopIndex = 0;
    bool failed = false;
    long long failedPasses = 0;
};

Reference ReferenceSolve(int m, double r, int limit)
{
    Reference out;
    // Point 0 keeps these initial values and its pass count of 0; the loop starts at 1.
    out.points.assign(m, GridPoint{0.0, 0.0, 0});
    const double h = 8.0 / m;
    out.stopIndex = m;
    for (int i = 1; i < m; ++i) {
        const double t = i * h;
        const double y0 = out.points[i - 1].y;
        const double v0 = out.points[i - 1].v;
        // The predictor is an Euler step with the slopes at the previous point, t - h.
        double vGuess = v0 - h * std::sin(t - h);
        double yGuess = y0 + h * v0;
        // The slope of v depends on t alone, so its corrected value is final at once and only y
        // needs repeated passes. From pass 2 on vGuess equals vNext, so pass 3 repeats the same y
        // and any positive r is met by then.
        const double vNext = v0 - h * (std::sin(t) + std::sin(t - h)) / 2.0;
        long long pass = 1;
        double yNext = y0 + h * (v0 + vGuess) / 2.0;
        for (;;) {
            // The comparison is strict, so r = 0 is not met even by a change of zero.
            const bool settled = std::fabs(vNext - vGuess) / 0.1 < r && std::fabs(yNext - yGuess) / 0.1 < r;
            if (settled || pass > limit)
                break;
            vGuess = vNext;
            yGuess = yNext;
            yNext = y0 + h * (v0 + vGuess) / 2.0;
            ++pass;
        }
        // Also reached when the point has settled: with a limit of 0, pass 1 is already over it
        // and the point fails.
        if (pass > limit) {
            out.stopIndex = i;
            out.failed = true;
            out.failedPasses = pass;
            return out;
        }
        out.points[i] = GridPoint{yNext, vNext, static_cast<int>(pass)};
    }
    return out;
}

struct SolveCase {
    const char* name;
    int m;
    double r;
    int limit;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of SolveCase; failures
// then show the case name instead of raw bytes.
void PrintTo(const SolveCase& c, std::ostream* out) { *out << c.name; }

class SolveGridMatchesReference : public testing::TestWithParam<SolveCase> {};

TEST_P(SolveGridMatchesReference, PointsStopAndFailure)
{
    const SolveCase c = GetParam();
    Grid grid(CreateGrid(c.m));
    ASSERT_NE(grid, nullptr);
    const SolveResult result = SolveGrid(grid.get(), c.m, 8.0 / c.m, c.r, c.limit);
    const Reference expected = ReferenceSolve(c.m, c.r, c.limit);

    EXPECT_EQ(result.stopIndex, expected.stopIndex);
    EXPECT_EQ(result.failed, expected.failed);
    EXPECT_EQ(result.failedPasses, expected.failedPasses);
    // Runs over all points even after a failure: those not reached are still zero in both, since
    // CreateGrid zeroes its points.
    for (int i = 0; i < c.m; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        // Allows a few last-place differences, so the solver may order its arithmetic differently;
        // the pass counts must match exactly.
        EXPECT_DOUBLE_EQ(grid[i].y, expected.points[i].y);
        EXPECT_DOUBLE_EQ(grid[i].v, expected.points[i].v);
        EXPECT_EQ(grid[i].passes, expected.points[i].passes);
    }
}

// With m = 80 the scaled changes of the first pass reach about 0.05. So r = 0.1 takes one pass, r
// = 0.01 two, and 0.04995, just under the peak, a mix of both. The case names become parts of test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SolveGridMatchesReference,
                         testing::Values(SolveCase{"defaults_m80", 80, 0.1, 10}, SolveCase{"two_passes", 80, 0.01, 10},
                                         SolveCase{"mixed_passes", 80, 0.04995, 10},
                                         SolveCase{"tight_tolerance", 300, 1e-7, 10},
                                         SolveCase{"coarse_grid", 3, 0.1, 10}, SolveCase{"r_zero", 80, 0.0, 10},
                                         SolveCase{"limit_zero", 80, 0.1, 0}, SolveCase{"limit_negative", 80, 0.1, -3},
                                         SolveCase{"single_point", 1, 0.1, 10}),
                         [](const testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

TEST(SolveGrid, EightyPointsConvergeInOnePassEach)
{
    Grid grid(CreateGrid(80));
    // The step 0.1 is 8 / 80. The first correction changes v and y by at most h * h / 2 = 0.005,
    // scaled 0.05, which is below r = 0.1.
    const SolveResult result = SolveGrid(grid.get(), 80, 0.1, 0.1, 10);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.stopIndex, 80);
    EXPECT_EQ(grid[0].passes, 0);
    for (int i = 1; i < 80; ++i)
        EXPECT_EQ(grid[i].passes, 1) << "point " << i;
    // The scheme tracks the exact solution v = cos t - 1 closely.
    EXPECT_NEAR(grid[79].v, std::cos(7.9) - 1.0, 1e-2);
}

TEST(SolveGrid, SinglePointKeepsOnlyTheInitialValues)
{
    Grid grid(CreateGrid(1));
    const SolveResult result = SolveGrid(grid.get(), 1, 8.0, 0.1, 10);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.stopIndex, 1);
    EXPECT_EQ(grid[0].y, 0.0);
    EXPECT_EQ(grid[0].v, 0.0);
    EXPECT_EQ(grid[0].passes, 0);
}

// A failing point stops the run: the later points keep what an earlier run
// left there, and the failing point tells how many passes it took.
struct FailureCase {
    const char* name;
    double r;
    int limit;
    // One more than the limit when r cannot be met (10 gives 11); 1 when the limit is zero or
    // negative, because the first pass already exceeds it.
    long long failedPasses;
};

class SolveGridFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SolveGridFailure, StopsAtPointOneAndLeavesTheRestAlone)
{
    const FailureCase c = GetParam();
    Grid grid(CreateGrid(80));
    // A successful run first, so that the grid holds nonzero values that a wrong write or a reset
    // would change.
    SolveGrid(grid.get(), 80, 0.1, 0.1, 10);
    const std::vector<GridPoint> before(grid.get(), grid.get() + 80);

    const SolveResult result = SolveGrid(grid.get(), 80, 0.1, c.r, c.limit);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.stopIndex, 1);
    EXPECT_EQ(result.failedPasses, c.failedPasses);
    // Includes point 1: the failing point keeps its earlier values too, and its pass count is
    // reported only in the result.
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(grid[i].y, before[i].y) << "point " << i;
        EXPECT_EQ(grid[i].passes, before[i].passes) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SolveGridFailure,
                         testing::Values(FailureCase{"zero_tolerance_after_limit_plus_one", 0.0, 10, 11},
                                         FailureCase{"zero_limit_even_when_converged", 1.0, 0, 1},
                                         FailureCase{"negative_limit", 0.1, -3, 1}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(SolveGrid, NoGridDoesNothing)
{
    // Nothing to solve is not a failure: the stop index is 0 and failed stays false.
    const SolveResult result = SolveGrid(nullptr, 5, 1.6, 0.1, 10);
    EXPECT_EQ(result.stopIndex, 0);
    EXPECT_FALSE(result.failed);
    GridPoint one{};
    EXPECT_EQ(SolveGrid(&one, 0, 8.0, 0.1, 10).stopIndex, 0);
}

TEST(CreateGrid, RefusesCountsBelowOneAndZeroesTheRest)
{
    EXPECT_EQ(CreateGrid(0), nullptr);
    EXPECT_EQ(CreateGrid(-4), nullptr);
    Grid grid(CreateGrid(3));
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid[i].y, 0.0);
        EXPECT_EQ(grid[i].v, 0.0);
        EXPECT_EQ(grid[i].passes, 0);
    }
}

std::string Format(const char* format, int a, double b, double c, int d)
{
    char text[300];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string FormatRow(double t, double y, double v, int passes)
{
    char text[300];
    std::snprintf(text, sizeof text, kRowFormat, t, y, v, passes);
    return text;
}

TEST(PravixTexts, ParameterLineAndRows)
{
    EXPECT_EQ(Format(kParameterLineFormat, 80, 0.1, 0.1, 10), "m = 80,  h =  0.10000,  r = 0.1000,  N = 10");
    // Each row begins with its line break and ends without one, so rows can be appended straight
    // after the parameter line.
    EXPECT_EQ(FormatRow(0.0, 0.0, 0.0, 0), "\r\n 0.00000   0.00000  0.00000  0");
    EXPECT_EQ(FormatRow(7.9, -1.2345678, -0.5, 1), "\r\n 7.90000  -1.23457 -0.50000  1");
}

TEST(PravixTexts, ParameterLineFitsTheConsoleBufferUnlessRIsHuge)
{
    EXPECT_TRUE(ParameterLineFits(80, 0.1, 0.1, 10));
    // The numbers print in fixed notation, so 1e150 takes 151 digits before the point and still
    // fits, while 1e300 takes 301. INT_MIN is written as a subtraction because 2147483648 is no
    // int literal.
    EXPECT_TRUE(ParameterLineFits(-2147483647 - 1, -8.0, 1e150, -2147483647 - 1));
    EXPECT_TRUE(ParameterLineFits(0, INFINITY, 0.1, 10));
    EXPECT_FALSE(ParameterLineFits(80, 0.1, 1e300, 10));
}

}  // namespace
