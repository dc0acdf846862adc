/*
 * Checks how a recent file's path becomes menu text: its number behind an ampersand, then the path
 * cut to a fixed width, with its own ampersands doubled so that the menu shows them.
 */
#include "host/shell/recent_menu_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MenuTextCase {
    int number;
    std::string path;
    std::string text;
};

TEST(RecentMenuText, NumberThenPathWithItsAmpersandsDoubled)
{
    // 54 characters, so adding run.kvs gives 61, one more than the 60 x's that pass whole, and the
    // long folder becomes three dots.
    const std::string folder50 = "C:\\" + std::string(50, 'f') + "\\";
    const MenuTextCase cases[] = {
        {1, "C:\\work\\run.kvs", "&1 C:\\work\\run.kvs"},
        {4, "Pravix.dll", "&4 Pravix.dll"},
        {2, "C:\\R&D\\a&&b.kvs", "&2 C:\\R&&D\\a&&&&b.kvs"},
        {3, std::string(60, 'x'), "&3 " + std::string(60, 'x')},
        {1, folder50 + "deep\\run.kvs", "&1 C:\\...\\deep\\run.kvs"},
        {1, folder50 + "run.kvs", "&1 C:\\...\\run.kvs"},
        {1, "\\\\server\\" + std::string(60, 's') + "\\x.kvs", "&1 \\\\server\\...\\x.kvs"},
        {1, "C:\\" + std::string(70, 'n') + ".kvs", "&1 C:\\..." + std::string(50, 'n') + ".kvs"},
        {2, "C:\\&" + std::string(70, 'a') + "\\&.kvs", "&2 C:\\...\\&&.kvs"},
    };
    for (const MenuTextCase& c : cases) {
        char text[kRecentMenuTextSize];
        FormatRecentMenuText(c.number, c.path.c_str(), text);
        EXPECT_EQ(text, c.text) << c.path;
    }
}

TEST(RecentMenuText, AmpersandsOnlyPathFitsItsBuffer)
{
    char text[kRecentMenuTextSize + 8];
    std::fill(text, text + sizeof text, '#');
    FormatRecentMenuText(4, std::string(259, '&').c_str(), text);
    // The width counts characters before doubling: three dots and 57 ampersands make 60, then the
    // 57 become 114.
    EXPECT_EQ(std::string(text), "&4 ..." + std::string(2 * (kRecentMenuWidth - 3), '&'));
    EXPECT_EQ(text[kRecentMenuTextSize], '#') << "nothing written past the buffer";
}

}  // namespace
