#include "host/script/script_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Cuts the whole text as the script runner does, on a writable copy with its NUL.
Lines CutLines(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    char* const end = buffer.data() + buffer.size();
    Lines lines;
    char* line = nullptr;
    while (NextScriptLine(&cursor, &line) == 1) {
        EXPECT_TRUE(cursor >= buffer.data() && cursor < end) << "cursor left the text";
        lines.emplace_back(line);
        if (lines.size() > 100)
            break;
    }
    EXPECT_EQ(0, NextScriptLine(&cursor, &line)) << "the end stays the end";
    return lines;
}

struct LinesCase {
    const char* name;
    std::string text;
    Lines lines;
};

const LinesCase linesCases[] = {
    {"empty text", "", {}},
    {"only breaks", "\r\n\n\r\r\n", {}},
    {"only breaks and comments", "\r\n comment\n  another\r\n", {}},
    {"CR LF", "Pravix.dll\r\nKalvos Script Commands\r\nm 80\r\n", {"Pravix.dll", "Kalvos Script Commands", "m 80"}},
    {"lone LF", "a.dll\nb\nc\n", {"a.dll", "b", "c"}},
    {"lone CR", "a.dll\rb\rc\r", {"a.dll", "b", "c"}},
    {"mixed breaks and blank lines", "a\n\r\n\r\rb\r\n\r\nc", {"a", "b", "c"}},
    {"last line without break", "a.dll\r\nm 80", {"a.dll", "m 80"}},
    {"single line", "Pravix.dll", {"Pravix.dll"}},
    {"comment before first line", " comment\r\nPravix.dll\r\n", {"Pravix.dll"}},
    {"comment between lines", "a\n this is skipped\nb\n", {"a", "b"}},
    {"commented break line",
     "a.dll\n Kalvos Script Commands\nkalvos script commands\n",
     {"a.dll", "kalvos script commands"}},
    {"trailing spaces removed",
     "a.dll   \r\nKalvos Script Commands  \nm   \n",
     {"a.dll", "Kalvos Script Commands", "m"}},
    {"trailing spaces at end of text", "a\nb   ", {"a", "b"}},
    {"inner spaces kept", "r  0.001  x \n", {"r  0.001  x"}},
    {"tab does not start a comment", "\tm 80\n", {"\tm 80"}},
    {"trailing tab kept", "m 80\t \n", {"m 80\t"}},
    {"NUL ends the script", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
    {"byte order mark belongs to first line",
     "\xEF\xBB\xBF"
     "a.dll\n",
     {"\xEF\xBB\xBF"
      "a.dll"}},
};

TEST(NextScriptLine, CutsTextIntoLines)
{
    for (const auto& c : linesCases)
        EXPECT_EQ(c.lines, CutLines(c.text)) << c.name;
}

TEST(NextScriptLine, CutsInPlaceAndMovesPastTheBreak)
{
    char text[] = "ab\r\ncd  \nef";
    char* cursor = text;
    char* line = nullptr;

    ASSERT_EQ(1, NextScriptLine(&cursor, &line));
    EXPECT_EQ(text, line);
    EXPECT_EQ(text + 3, cursor);  // past the CR that became the NUL
    EXPECT_EQ('\0', text[2]);

    ASSERT_EQ(1, NextScriptLine(&cursor, &line));
    EXPECT_EQ(text + 4, line);
    EXPECT_STREQ("cd", line);
    EXPECT_EQ(text + 8, cursor);  // trailing spaces cut: still on the LF
    EXPECT_EQ('\n', text[8]);

    ASSERT_EQ(1, NextScriptLine(&cursor, &line));
    EXPECT_STREQ("ef", line);
    EXPECT_EQ(0, NextScriptLine(&cursor, &line));
}

// The numbered cut gives the same lines as the plain one, each with the
// number an editor shows it under.
TEST(NextNumberedScriptLine, NumbersEachLineAsAnEditorDoes)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"CR LF", "a.dll\r\nKalvos Script Commands\r\nm 80\r\n", {1, 2, 3}},
        {"lone LF", "a\nb\nc", {1, 2, 3}},
        {"lone CR", "a\rb\rc\r", {1, 2, 3}},
        {"blank lines between", "a\r\n\r\n\r\nb\n\nc", {1, 4, 6}},
        {"mixed breaks", "a\n\r\n\r\rb", {1, 5}},
        {"comments are counted, not returned", " c\r\na\r\n  c\r\n c\r\nb\r\n", {2, 5}},
        {"trailing spaces before the break", "a  \r\nb \nc", {1, 2, 3}},
        {"leading breaks", "\r\n\r\na", {3}},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        NumberedScriptCursor cursor = {buffer.data()};
        std::vector<int> numbers;
        Lines lines;
        char* line = nullptr;
        int number = 0;
        while (NextNumberedScriptLine(&cursor, &line, &number) == 1 && numbers.size() < 100) {
            numbers.push_back(number);
            lines.emplace_back(line);
        }
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_EQ(lines, CutLines(c.text)) << c.name;
    }
}

}  // namespace
