/*
 * Splits Windows command lines and checks the arguments that come out, then checks that quoted
 * arguments survive the way back. Tables of named inputs go through FirstCommandLineArgument,
 * which fills a caller's buffer and returns a length, and through two functions that return
 * vectors. The quoting test relies on SplitCommandLine, whose own table pins its rules separately.
 * The tests share constant data alone, so their order does not matter.
 */
#include "host/base/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ArgumentCase {
    const char* name;
    std::string commandLine;
    std::string expected;
};

// Three characters of drive root and 256 letters make 259, which with the terminating null fill a
// 260-byte buffer exactly. These strings must stay above the table, whose rows copy them during
// initialization.
const std::string kPath259 = "C:\\" + std::string(256, 'a');
const std::string kPath260 = kPath259 + "b";

// Before a quote, each pair of backslashes gives one backslash, and an odd one left over makes the
// quote literal. Three and a quote thus give one backslash and a quote; four give two, and the
// quote closes. An argument too long for the buffer is expected as empty text, not cut short.
const ArgumentCase kArgumentCases[] = {
    {"plain", "C:\\dir\\file.kvs", "C:\\dir\\file.kvs"},
    {"plain stops at blank", "first.kvs second.kvs", "first.kvs"},
    {"plain stops at tab", "first.kvs\tsecond.kvs", "first.kvs"},
    {"quoted with spaces", "\"C:\\My Files\\a b.kvs\" next", "C:\\My Files\\a b.kvs"},
    {"quoted tab kept", "\"a\tb\"", "a\tb"},
    {"quote in the middle", "C:\\My\" \"Files\\x", "C:\\My Files\\x"},
    {"unclosed quote runs to end", "\"C:\\a b", "C:\\a b"},
    {"escaped quote", "a\\\"b", "a\"b"},
    {"escaped quote inside quotes", "\"a \\\" b\" c", "a \" b"},
    {"two quotes inside quotes", "\"a\"\"b\"", "a\"b"},
    {"backslashes not before quote", "C:\\\\dir\\\\", "C:\\\\dir\\\\"},
    {"two backslashes before quote", "\"a\\\\\" b", "a\\"},
    {"three backslashes before quote", "a\\\\\\\"b", "a\\\"b"},
    {"four backslashes before quote", "\"a\\\\\\\\\" b", "a\\\\"},
    {"trailing backslash before closing quote is escape", "\"C:\\dir\\\" x", "C:\\dir\" x"},
    {"leading blanks and tabs", " \t  file.kvs", "file.kvs"},
    {"empty", "", ""},
    {"only blanks", "  \t ", ""},
    {"empty quotes", "\"\" file.kvs", ""},
    {"path of 259 characters", kPath259, kPath259},
    {"path of 260 characters does not fit", kPath260, ""},
    {"quoted path of 260 characters does not fit", "\"" + kPath260 + "\"", ""},
    {"long path after a short one is ignored", "a.kvs " + kPath260, "a.kvs"},
};

TEST(FirstCommandLineArgument, SplitsByPlatformRules)
{
    for (const ArgumentCase& c : kArgumentCases) {
        char out[260];
        // Without this fill, leftover zero bytes could let the rows that expect empty text pass
        // although nothing was written.
        std::memset(out, 'X', sizeof out);
        std::size_t length = FirstCommandLineArgument(c.commandLine.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), c.expected) << c.name;
        // The length leaves out the terminating null. It is 0 both for an empty argument and for
        // one that does not fit.
        EXPECT_EQ(length, c.expected.size()) << c.name;
    }
}

TEST(FirstCommandLineArgument, NeverWritesPastTheBuffer)
{
    // The guard bytes sit right behind a buffer of the size the callers use.
    char memory[260 + 8];
    std::memset(memory, 'G', sizeof memory);
    // The size passed is 260, not the whole array, so the last 8 bytes lie out of bounds for the
    // call. The path needs 261 bytes with its null, one more than allowed.
    FirstCommandLineArgument(kPath260.c_str(), memory, 260);
    EXPECT_EQ(memory[0], '\0');
    EXPECT_EQ(std::string(memory + 260, 8), std::string(8, 'G'));
}

TEST(FirstCommandLineArgument, NullCommandLineGivesEmptyBuffer)
{
    // Earlier content must be cleared even when there is no command line to read.
    char out[260] = "old";
    EXPECT_EQ(FirstCommandLineArgument(nullptr, out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
}

TEST(FirstCommandLineArgument, TinyBufferHoldsOnlyTheEmptyText)
{
    // One byte has room for the null alone, so "a", which needs two, counts as not fitting.
    char out[1] = {'X'};
    EXPECT_EQ(FirstCommandLineArgument("a", out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
}

using Arguments = std::vector<std::string>;

// Every argument of a line, as kalvos-run and kalvos-check take theirs.
TEST(SplitCommandLine, SplitsEveryArgumentByPlatformRules)
{
    struct Case {
        const char* name;
        const char* commandLine;
        Arguments arguments;
    };
    const Case cases[] = {
        {"null", nullptr, {}},
        {"empty", "", {}},
        {"blanks and tabs", " \t ", {}},
        {"plain words", "--timeout 5 run.kvs", {"--timeout", "5", "run.kvs"}},
        {"runs of blanks and tabs", "  a \t\t b  ", {"a", "b"}},
        {"quoted spaces",
         "--command \"m 80\" \"C:\\My Files\\a b.kvs\"",
         {"--command", "m 80", "C:\\My Files\\a b.kvs"}},
        {"empty quotes are an argument", "a \"\" b", {"a", "", "b"}},
        {"quote in the middle joins", "C:\\My\" \"Files\\x y", {"C:\\My Files\\x", "y"}},
        {"escaped quote", "say \\\"hi\\\"", {"say", "\"hi\""}},
        {"two quotes inside quotes", "\"a\"\"b\" c", {"a\"b", "c"}},
        {"trailing backslash doubled before the quote", "\"C:\\dir\\\\\" x", {"C:\\dir\\", "x"}},
        {"backslashes not before a quote", "C:\\\\dir\\ x", {"C:\\\\dir\\", "x"}},
        {"unclosed quote runs to the end", "a \"b c", {"a", "b c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.arguments) << c.name;
}

// A process's own name is split by its own rule: a backslash before its
// closing quote does not escape it.
TEST(ArgumentsAfterProgramName, SkipsTheProgramNameByItsOwnRule)
{
    struct Case {
        const char* commandLine;
        Arguments arguments;
    };
    // In the third row the quote after the backslash ends the program name, leaving "x y" whole.
    // Under the rule for ordinary arguments that quote would be literal, and the name would run on
    // to the x.
    const Case cases[] = {
        {"kalvos-run.exe a.kvs", {"a.kvs"}},
        {"\"C:\\Program Files\\Kalvos\\kalvos-run.exe\" --help", {"--help"}},
        {"\"C:\\odd\\\" \"x y\"", {"x y"}},
        {"kalvos-check.exe", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentsAfterProgramName(c.commandLine), c.arguments) << c.commandLine;
}

// What the checker quotes for its child comes back whole.
TEST(QuoteCommandLineArgument, SplitsBackAsItWas)
{
    // An empty argument has to be quoted to exist at all, and a final backslash would escape a
    // closing quote unless doubled.
    const Arguments arguments = {"", "plain", "a b", "C:\\dir\\", "say \"hi\"", "\\\"", "tab\there", "\\\\x\\"};
    std::string line;
    // The blank left after the last argument adds no empty one when the line is split.
    for (const std::string& argument : arguments)
        line += QuoteCommandLineArgument(argument) + " ";
    EXPECT_EQ(SplitCommandLine(line.c_str()), arguments) << line;
}

}  // namespace
