// A text with one number is filled in as snprintf would fill it: every
// format, number and buffer size of the table against snprintf itself.
#include "host/plugin/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
int Reference(char* out, size_t size, const char* format, int number) { return snprintf(out, size, format, number); }
#pragma GCC diagnostic pop

TEST(NumberText, MatchesSnprintfForEveryFormatNumberAndSize)
{
    const char* formats[] = {
        "Kalvos Input %d: The Command handler is called.",
        "d%d: ",
        "%d",
        "%d at the start",
        "at the end %d",
        "",
        "no number",
        "100%% sure: %d",  // other conversions go to snprintf
        "%5d wide",
        "%x in hex",
    };
    // INT_MIN is included because its magnitude does not fit in an int, so simply negating it
    // would overflow.
    const int numbers[] = {0, 1, 9, 10, 42, 100000, -7, INT_MAX, INT_MIN};
    // Size 0 allows no write and size 1 only the NUL. The first format with 100000 has 51
    // characters, so 49 and 50 cut it near its end and 260 holds it whole.
    const size_t sizes[] = {0, 1, 2, 5, 14, 16, 20, 49, 50, 260};
    for (const char* format : formats) {
        for (int number : numbers) {
            for (size_t size : sizes) {
                SCOPED_TRACE(std::string(format) + " / " + std::to_string(number) + " / " + std::to_string(size));
                char expected[300];
                char actual[300];
                // Equal fills let the comparison of all 300 bytes also catch writes beyond the
                // size or after the NUL.
                memset(expected, '#', sizeof expected);
                memset(actual, '#', sizeof actual);
                int expectedLength = Reference(expected, size, format, number);
                // The length is that of the uncut text: 42 with "%d" and size 2 stores "4" but
                // returns 2.
                ASSERT_EQ(FormatNumberText(actual, size, format, number), expectedLength);
                EXPECT_EQ(memcmp(actual, expected, sizeof actual), 0)
                    << "wrote \"" << std::string(actual, size) << "\"";
            }
        }
    }
}

}  // namespace
