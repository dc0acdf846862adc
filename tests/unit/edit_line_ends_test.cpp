/*
 * Checks that each line end, whether \n, \r or \r\n, becomes one \r\n and that a null text gives
 * an empty one.
 */
#include "baselib/orvane/edit_line_ends.h"

#include <gtest/gtest.h>

namespace {

TEST(WithEditLineEnds, LoneLineEndsBecomeCrLf)
{
    // Only \r before \n is a pair: \n\r counts as two ends, and \r\r\n as a lone \r and a pair.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"end\n", "end\r\n"},
        {"\r", "\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithEditLineEnds(c.text), c.shown) << "text: " << testing::PrintToString(c.text);
}

TEST(WithEditLineEnds, NullGivesEmptyText) { EXPECT_EQ(WithEditLineEnds(nullptr), ""); }

}  // namespace
