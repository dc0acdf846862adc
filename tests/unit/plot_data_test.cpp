// The plot sample's table reader, tick marks and labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/plot/plot_data.h"

namespace {

struct TableCase {
    const char* what;
    const char* text;
    bool read;
    int columns;
    std::vector<double> values;
    const char* error;
};

}  // namespace

TEST(PlotTable, ReadsRowsOrSaysWhereAndWhy)
{
    const TableCase cases[] = {
        {"Pravix's data: a first empty line, CR LF, no last line end",
         "\r\n 0.00000   0.00000  0.00000  0\r\n 0.10000   0.00500 0.09983  1",
         true,
         4,
         {0, 0, 0, 0, 0.1, 0.005, 0.09983, 1},
         ""},
        {"tabs, comments and exponents", "# t y\n1\t2e3\n\n3 -4.5E-1 # no\n", false, 0, {}, "line 4: not a number: #"},
        {"a comment line", "# t y\n1 2\n3 4\n", true, 2, {1, 2, 3, 4}, ""},
        {"a word", "1 2\n3 x4\n", false, 0, {}, "line 2: not a number: x4"},
        {"a number with a tail", "1 2.5.1\n", false, 0, {}, "line 1: not a number: 2.5.1"},
        {"rows of other lengths", "1 2 3\n4 5\n", false, 0, {}, "line 2 has 2 numbers, line 1 has 3"},
        {"empty", "", false, 0, {}, "no numbers"},
        {"blank lines only", "\r\n  \r\n\t\n", false, 0, {}, "no numbers"},
        {"infinity is no number here", "1 inf\n", false, 0, {}, "line 1: not a number: inf"},
    };
    for (const TableCase& c : cases) {
        PlotTable table;
        std::string error;
        const bool read = ReadPlotTable(c.text, std::strlen(c.text), &table, &error);
        EXPECT_EQ(read, c.read) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(table.columns, c.columns) << c.what;
            EXPECT_EQ(table.values, c.values) << c.what;
        } else {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

TEST(PlotTable, WholeWordsAreNumbers)
{
    const struct {
        const char* word;
        bool number;
        double value;
    } cases[] = {{"12", true, 12}, {"-0.5", true, -0.5}, {"1e3", true, 1000}, {"12x", false, 0},
                 {"", false, 0},   {"x", false, 0},      {" 1", true, 1},     {"nan", false, 0}};
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(ReadNumberWord(c.word, &value), c.number) << "'" << c.word << "'";
        if (c.number)
            EXPECT_DOUBLE_EQ(value, c.value) << c.word;
    }
}

TEST(PlotAxis, TicksAreNiceStepsWithinTheRange)
{
    const struct {
        double low, high;
        bool log;
        std::vector<double> ticks;
    } cases[] = {
        {0, 8, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 7.9, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {-1, 1, false, {-1, -0.5, 0, 0.5, 1}},
        {-2, 2, false, {-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2}},
        {0.001, 0.0035, false, {0.001, 0.0015, 0.002, 0.0025, 0.003, 0.0035}},
        {1, 1000, true, {1, 10, 100, 1000}},
        {1, 100, true, {1, 2, 5, 10, 20, 50, 100}},
        {5, 4, false, {}},
        {0, 10, true, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> ticks = NiceTicks(c.low, c.high, 6, c.log);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << " to " << c.high;
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.low << " to " << c.high << " tick " << i;
    }
}

TEST(PlotAxis, RangesWidenToTicksAndEqualEndsSpread)
{
    const struct {
        double low, high;
        bool log;
        double wantLow, wantHigh;
    } cases[] = {
        {0, 7.9, false, 0, 8},
        {-0.93, 0.99, false, -1, 1},
        {3, 3, false, 2.7, 3.3},
        {0, 0, false, -1, 1},
        {2, 300, true, 1, 1000},
        {5, 5, true, 0.1, 100},
        {0.0012, 0.0031, false, 0.001, 0.0035},
    };
    for (const auto& c : cases) {
        double low = c.low, high = c.high;
        NiceRange(&low, &high, 6, c.log);
        EXPECT_NEAR(low, c.wantLow, 1e-12) << c.low << " to " << c.high;
        EXPECT_NEAR(high, c.wantHigh, 1e-12) << c.low << " to " << c.high;
    }
}

TEST(PlotAxis, LabelsShowTheDecimalsTheStepNeeds)
{
    const struct {
        double value, step;
        const char* label;
    } cases[] = {{2, 2, "2"},         {0.5, 0.5, "0.5"}, {-0.6, 0.4, "-0.6"}, {0.0025, 0.0005, "0.0025"},
                 {1e6, 2e5, "1e+06"}, {0, 0.2, "0.0"},   {100, 100, "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(TickLabel(c.value, c.step), c.label) << c.value << " step " << c.step;
}
