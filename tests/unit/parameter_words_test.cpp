// Pravix's number words: the whole word is the number, or it is refused and
// the value kept.
#include "plugins/pravix/parameter_words.h"

#include <gtest/gtest.h>

namespace {

// Tables of words for the two number readers, ReadCountWord for int and ReadRealWord for double.
// Each row is read into a variable that already holds a known value, and both the reply and the
// variable are checked afterwards. A refused word must therefore return false and leave the old
// value standing.
struct CountCase {
    const char* word;
    bool read;
    int value;  // what the value is afterwards; it starts at 7
};

struct RealCase {
    const char* word;
    bool read;
    double value;  // starts at 0.25
};

}  // namespace

TEST(PravixWords, ACountIsTheWholeWordOrNothing)
{
    // 2147483647 is the largest 32-bit int and the next number up is refused, not wrapped. The
    // twenty nines would overflow 64 bits as well. " 20" is refused although strtol would skip the
    // blank.
    const CountCase cases[] = {
        {"20", true, 20},          {"-3", true, -3},           {"+7", true, 7},
        {"0", true, 0},            {"2147483647", true, 2147483647},
        {"forty", false, 7},       {"12abc", false, 7},        {"1e3", false, 7},
        {"2.0", false, 7},         {"", false, 7},             {"-", false, 7},
        {"2147483648", false, 7},  {"99999999999999999999", false, 7},
        {" 20", false, 7},         {"20\t", false, 7},         {"0x10", false, 7},
    };
    for (const CountCase& c : cases) {
        int value = 7;
        EXPECT_EQ(ReadCountWord(c.word, &value), c.read) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
}

TEST(PravixWords, ARealIsAFiniteDecimalNumberOrNothing)
{
    // The C library's strtod would take inf, nan and 0x10, and would read "1e" as 1 with a tail,
    // so these rows hold the reader to plain decimals. 1e999 is well formed but too large for a
    // double.
    const RealCase cases[] = {
        {"0.01", true, 0.01},   {"1e-3", true, 1e-3}, {".5", true, 0.5},     {"5.", true, 5.0},
        {"-2E+4", true, -2e4},  {"0", true, 0.0},     {"abc", false, 0.25},  {"12abc", false, 0.25},
        {"1e", false, 0.25},    {"e5", false, 0.25},  {".", false, 0.25},    {"inf", false, 0.25},
        {"nan", false, 0.25},   {"0x10", false, 0.25}, {"", false, 0.25},    {"1e999", false, 0.25},
        {"1.2.3", false, 0.25}, {"--1", false, 0.25},
    };
    for (const RealCase& c : cases) {
        double value = 0.25;
        EXPECT_EQ(ReadRealWord(c.word, &value), c.read) << c.word;
        // The comparison is exact: the word must give the same double as the literal in the table.
        EXPECT_EQ(value, c.value) << c.word;
    }
}
