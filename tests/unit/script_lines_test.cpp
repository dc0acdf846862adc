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
        // The cursor may rest on the final NUL but not beyond it, as end lies one past that NUL.
        EXPECT_TRUE(cursor >= buffer.data() && cursor < end) << "cursor left the text";
        lines.emplace_back(line);
        // Stops a cutter that no longer advances; the check after the loop then fails if it still
        // returns lines.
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

// CR, LF and runs of them separate lines, so blank ones vanish. A space opens a comment and
// trailing spaces are trimmed, but a tab stays at either end. The explicit length 8 keeps the
// bytes after the NUL in the string.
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
    // The NUL replaced the first trailing space, at 6, so the LF at 8 is left for the next call to
    // skip.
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

// A whole script as the three programs read it: what its first two lines
// make of it, its command lines with their numbers, and a NUL byte that
// cuts a line off.
TEST(StartScript, ReadsAScriptAsEveryProgramDoes)
{
    struct Case {
        const char* name;
        std::string text;
        ScriptShape shape;
        std::string library;  // "" when there is no line
        std::vector<std::pair<int, std::string>> commands;
        int nulLine;
    };
    const std::string breakLine = "Kalvos Script Commands";
    const std::string longLine(5000, 'w');
    const Case cases[] = {
        {"nothing but blanks and comments", "\r\n comment\r\n\r\n", ScriptShape::noLine, "", {}, 0},
        {"library line alone", "a.dll\r\n", ScriptShape::libraryOnly, "a.dll", {}, 0},
        {"library line in capitals", "A.DLL\r\n", ScriptShape::libraryOnly, "A.DLL", {}, 0},
        {"library line without extension",
         "plugins.d\\a\nKalvos Script Commands\nm\n",
         ScriptShape::noExtension,
         "plugins.d\\a",
         {},
         0},
        {"library line with another extension",
         "a.dl_\nKalvos Script Commands\nm\n",
         ScriptShape::wrongExtension,
         "a.dl_",
         {},
         0},
        {"library line with a longer extension", "a.dlls\n", ScriptShape::wrongExtension, "a.dlls", {}, 0},
        {"break line without commands", "a.dll\r\nKalvos Script Commands", ScriptShape::commands, "a.dll", {}, 0},
        {"commands numbered as an editor shows them",
         " comment\r\na.dll\r\n\r\nKalvos Script Commands  \r\n m skipped\r\nm 80\r\r\nr 0.001\ns",
         ScriptShape::commands,
         "a.dll",
         {{6, "m 80"}, {8, "r 0.001"}, {9, "s"}},
         0},
        {"break line in other letters",
         "a.dll\nkalvos script commands\nm 80\n",
         ScriptShape::wrongBreak,
         "a.dll",
         {},
         0},
        {"commented break line makes the next line the break line",
         "a.dll\n Kalvos Script Commands\nm 80\n",
         ScriptShape::wrongBreak,
         "a.dll",
         {},
         0},
        {"a long line is one line",
         "a.dll\nKalvos Script Commands\n" + longLine + "\nx\n",
         ScriptShape::commands,
         "a.dll",
         {{3, longLine}, {4, "x"}},
         0},
        {"a NUL with a line after it",
         std::string("a.dll\nKalvos Script Commands\nm 80\nr\0 1\ns\n", 40),
         ScriptShape::commands,
         "a.dll",
         {{3, "m 80"}, {4, "r"}},
         4},
        {"a NUL with only blanks and comments after it",
         std::string("a.dll\nKalvos Script Commands\nm 80\0\r\n  \r\n comment\r\n", 48),
         ScriptShape::commands,
         "a.dll",
         {{3, "m 80"}},
         0},
        {"a NUL before the break line",
         std::string("a.dll\n\0Kalvos Script Commands\n", 30),
         ScriptShape::libraryOnly,
         "a.dll",
         {},
         2},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        ScriptStart start = StartScript(buffer.data(), static_cast<int>(c.text.size()), breakLine.c_str());
        EXPECT_EQ(start.shape, c.shape) << c.name;
        EXPECT_EQ(start.libraryLine != nullptr ? std::string(start.libraryLine) : "", c.library) << c.name;
        EXPECT_EQ(start.notes.nulLine, c.nulLine) << c.name;
        std::vector<std::pair<int, std::string>> commands;
        char* line = nullptr;
        int number = 0;
        while (start.shape == ScriptShape::commands && NextNumberedScriptLine(&start.commands, &line, &number) == 1
               && commands.size() < 100)
            commands.emplace_back(number, line);
        EXPECT_EQ(commands, c.commands) << c.name;
    }
}

}  // namespace
