// The plot sample's table reader, tick marks and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/plot/plot_data.h"

namespace {

// Checks the plot's data side in tables of cases: ReadPlotTable turns text into rows of doubles
// with optional column names, and NiceRange, NiceTicks and TickLabel work out the axes. A read
// either fills a PlotTable, which FreePlotTable must release, or fails with a message and leaves
// the table empty. The values lie row after row in one array, so expected values are written as
// one flat list. NaN stands for a gap, which is why the later table test needs its own comparison.
struct TableCase {
    const char* what;
    std::string text;
    bool read;
    int columns;
    std::vector<double> values;
    std::string error;
};

}  // namespace

// Many rows of "row row*2", so the table outgrows its first allocation.
std::string ManyRows(int rows, std::vector<double>* values)
{
    std::string text;
    for (int row = 0; row < rows; ++row) {
        text += std::to_string(row) + " " + std::to_string(row * 2) + "\n";
        // Appended in reading order, so the vector can be compared with the table's array as it
        // stands.
        values->push_back(row);
        values->push_back(row * 2);
    }
    return text;
}

TEST(PlotTable, ReadsRowsOrSaysWhereAndWhy)
{
    std::vector<double> manyValues;
    // This has to come before the cases, which copy manyValues when they are built.
    const std::string many = ManyRows(1000, &manyValues);
    // 102 characters that are still just the number 1.
    const std::string longNumber = "1." + std::string(100, '0');
    // Ten characters more than the message shows: the expected error below ends after 60.
    const std::string longWord = std::string(70, 'w');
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
        {"a thousand rows", many, true, 2, manyValues, ""},
        {"a number longer than most words", "2 " + longNumber + "\n", true, 2, {2, 1}, ""},
        {"a long word, shown cut",
         "1 2\n3 " + longWord + "\n",
         false,
         0,
         {},
         "line 2: not a number: " + std::string(60, 'w')},
        {"a bad row after many good ones", many + "1 2 3\n", false, 0, {}, "line 1001 has 3 numbers, line 1 has 2"},
    };
    for (const TableCase& c : cases) {
        PlotTable table;
        char error[160] = "";
        const bool read = ReadPlotTable(c.text.data(), c.text.size(), &table, error, sizeof error);
        EXPECT_EQ(read, c.read) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(table.columns, c.columns) << c.what;
            // An ASSERT, because the next line reads as many values as the case expects and would
            // run past a shorter table.
            ASSERT_EQ(table.Rows() * static_cast<size_t>(table.columns), c.values.size()) << c.what;
            EXPECT_EQ(std::vector<double>(table.values, table.values + c.values.size()), c.values) << c.what;
        } else {
            EXPECT_EQ(std::string(error), c.error) << c.what;
            // A failed read leaves nothing behind, even after a thousand good rows had been taken
            // in.
            EXPECT_EQ(table.values, nullptr) << c.what;
            EXPECT_EQ(table.Rows(), 0u) << c.what;
        }
        // Called after failed reads as well, so freeing an empty table must work.
        FreePlotTable(&table);
        EXPECT_EQ(table.values, nullptr) << c.what;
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
        // What a refused word leaves in value is not checked.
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
        double ticks[kMaxPlotTicks];
        const int count = NiceTicks(c.low, c.high, 6, c.log, ticks);
        ASSERT_EQ(static_cast<size_t>(count), c.ticks.size()) << c.low << " to " << c.high;
        // The tolerance allows for rounding, since steps such as 0.0005 have no exact double.
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.low << " to " << c.high << " tick " << i;
    }
    // 1001 steps of 1 wanted: the list stops at its room, from the low end.
    double ticks[kMaxPlotTicks + 1];
    // A marker just past the room. No tick of a range that starts at 0 can be -1, so a write there
    // would show.
    ticks[kMaxPlotTicks] = -1;
    ASSERT_EQ(NiceTicks(0, 1000, 1000, false, ticks), kMaxPlotTicks);
    EXPECT_EQ(ticks[0], 0);
    // The ticks count up from 0 by 1, so the last one kept equals its own index.
    EXPECT_EQ(ticks[kMaxPlotTicks - 1], kMaxPlotTicks - 1);
    EXPECT_EQ(ticks[kMaxPlotTicks], -1) << "written past the room";
}

TEST(PlotAxis, RangesWidenToTicksAndEqualEndsSpread)
{
    const struct {
        double low, high;
        bool log;
        // Equal ends spread by a tenth of the value, 3 to 2.7 and 3.3, but a tenth of 0 is
        // nothing, so 0 gets -1 to 1. A log range grows to whole decades. 5 alone lies between 1
        // and 10 and gains one decade more on each side.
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
        // The range is changed in place, so the case's own numbers stay as they were for the
        // messages.
        NiceRange(&low, &high, 6, c.log);
        EXPECT_NEAR(low, c.wantLow, 1e-12) << c.low << " to " << c.high;
        EXPECT_NEAR(high, c.wantHigh, 1e-12) << c.low << " to " << c.high;
    }
}

TEST(PlotAxis, LabelsShowTheDecimalsTheStepNeeds)
{
    const struct {
        double value, step;
        // The step sets the decimals, not the value: 0 at step 0.2 is "0.0", in keeping with its
        // neighbours, and 0.0025 at step 0.0005 needs four places. A million is shown with an
        // exponent.
        const char* label;
    } cases[] = {{2, 2, "2"},         {0.5, 0.5, "0.5"}, {-0.6, 0.4, "-0.6"}, {0.0025, 0.0005, "0.0025"},
                 {1e6, 2e5, "1e+06"}, {0, 0.2, "0.0"},   {100, 100, "100"}};
    for (const auto& c : cases) {
        char label[48];
        TickLabel(c.value, c.step, label, sizeof label);
        EXPECT_STREQ(label, c.label) << c.value << " step " << c.step;
    }
}

namespace {

// One table read with its column names. An empty error also means that the read must succeed.
struct NamedCase {
    const char* what;
    std::string text;
    std::vector<std::string> names;  // empty: the table names no column
    std::vector<double> values;      // NaN for a gap
    std::string error;               // not empty: the read fails with it
};

// Stops at the first column without a name, so an unnamed table gives an empty list and a partly
// named one a list that is too short.
std::vector<std::string> NamesOf(const PlotTable& table)
{
    std::vector<std::string> names;
    for (int column = 0; column < table.columns && PlotColumnName(table, column) != nullptr; ++column)
        names.push_back(PlotColumnName(table, column));
    return names;
}

// Comparing the vectors with == would fail on any gap, because NaN is not equal to itself.
bool SameValues(const PlotTable& table, const std::vector<double>& values)
{
    if (table.Rows() * static_cast<size_t>(table.columns) != values.size())
        return false;
    // Where a gap is expected the table must hold NaN. Elsewhere the numbers must match exactly,
    // and a stray NaN counts as a difference.
    for (size_t i = 0; i < values.size(); ++i)
        if (std::isnan(values[i]) ? !std::isnan(table.values[i]) : table.values[i] != values[i])
            return false;
    return true;
}

}  // namespace

TEST(PlotTable, CsvHeadersCommentNamesAndGaps)
{
    const double gap = std::nan("");
    // A first row made up of words is a header, but "t 1" mixes a word with a number and is an
    // error. A comment names the columns only if it has as many words as there are columns and is
    // the last one before the first row, and a header row wins over it. Between commas an empty
    // field is a gap, so "," alone is a row of two gaps and "3,4," has three fields.
    const NamedCase cases[] = {
        {"CSV with a header and an empty field", "t,x,v\r\n0,1,2\r\n1,,3\r\n", {"t", "x", "v"}, {0, 1, 2, 1, gap, 3}, ""},
        {"quoted names, blanks around fields", "\"t (s)\" , \"x\"\n 0 , 1 \n", {"t (s)", "x"}, {0, 1}, ""},
        {"a comment names the columns", "# t x v\n0 1 2\n", {"t", "x", "v"}, {0, 1, 2}, ""},
        {"the last comment before the first row", "# made by hand\n# t y\n0 1\n# later z w\n", {"t", "y"}, {0, 1},
         ""},
        {"a comment of another length names nothing", "# time\n0 1\n", {}, {0, 1}, ""},
        {"a CSV comment", "# t,x\n1,2\n", {"t", "x"}, {1, 2}, ""},
        {"a CSV table under a blank-separated comment", "# t x\n1,2\n", {"t", "x"}, {1, 2}, ""},
        {"a first row of words", "t y\n0 1\n", {"t", "y"}, {0, 1}, ""},
        {"a header row before a comment", "t y\n# a b\n0 1\n", {"t", "y"}, {0, 1}, ""},
        {"nan and the runtime's NaN texts are gaps",
         "0 nan\n1 -NaN\n2 1.#QNAN0\n3 -1.#IND00\n",
         {},
         {0, gap, 1, gap, 2, gap, 3, gap},
         ""},
        {"a whole row of gaps", "0,1\n,\n", {}, {0, 1, gap, gap}, ""},
        {"a row longer than the header", "t,x\n1,2,3\n", {}, {}, "line 2 has 3 numbers, the header on line 1 names 2 columns"},
        {"a header alone", "t,x\n", {}, {}, "no numbers"},
        {"a word in a CSV row", "t,x\n1,abc\n", {}, {}, "line 2: not a number: abc"},
        {"a header word among numbers", "t 1\n0 1\n", {}, {}, "line 1: not a number: t"},
        {"infinity in CSV", "1,inf\n", {}, {}, "line 1: not a number: inf"},
        {"a trailing comma is one more field", "1,2\n3,4,\n", {}, {}, "line 2 has 3 numbers, line 1 has 2"},
    };
    for (const NamedCase& c : cases) {
        PlotTable table;
        char error[160] = "";
        const bool read = ReadPlotTable(c.text.data(), c.text.size(), &table, error, sizeof error);
        EXPECT_EQ(read, c.error.empty()) << c.what << ": " << error;
        if (read) {
            EXPECT_EQ(NamesOf(table), c.names) << c.what;
            EXPECT_TRUE(SameValues(table, c.values)) << c.what;
        } else {
            EXPECT_EQ(std::string(error), c.error) << c.what;
            EXPECT_EQ(table.values, nullptr) << c.what;
            // The names go the same way as the values when a read fails, even if a header had
            // already been read.
            EXPECT_EQ(table.names, nullptr) << c.what;
        }
        FreePlotTable(&table);
    }
}
