/*
 * Builds command scripts from a comment, a path, a break line and typed commands, and checks them
 * in two ways: byte for byte, and by reading them back with NextScriptLine, the reader that
 * scripts go through. The suggested file name is checked on its own.
 */
#include "host/shell/command_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/script_lines.h"

namespace {

using Lines = std::vector<std::string>;

// The lines the script runner reads from a text.
Lines ReadBack(const std::string& text)
{
    // NextScriptLine takes pointers to writable, null-terminated text, so it works on a copy. Each
    // line is copied out too, since the buffer ends with this function.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    char* line = nullptr;
    Lines lines;
    while (NextScriptLine(&cursor, &line))
        lines.emplace_back(line);
    return lines;
}

TEST(CommandScript, WritesCommentPathBreakLineAndCommands)
{
    std::string script = BuildCommandScript(" Saved on 2026-12-18 13:20.", "C:\\Kalvos\\Pravix.dll",
                                            "Kalvos Script Commands", {"m 80", "r 0.001", "s"});
    EXPECT_EQ(script, " Saved on 2026-12-18 13:20.\r\n"
                      "C:\\Kalvos\\Pravix.dll\r\n"
                      "Kalvos Script Commands\r\n"
                      "m 80\r\nr 0.001\r\ns\r\n");
}

struct ReadBackCase {
    const char* name;
    const char* comment;
    Lines typed;
    Lines read;  // after the path and the break line
};

const ReadBackCase readBackCases[] = {
    {"plain lines", " Saved.", {"a", "b c", "a"}, {"a", "b c", "a"}},
    {"a comment without its space gets one", "Saved.", {"a"}, {"a"}},
    {"leading spaces would make a comment", " Saved.", {"  m  20 ", " s"}, {"m  20", "s"}},
    {"blank lines are left out", " Saved.", {"", "   ", "x"}, {"x"}},
    {"tabs belong to the words", " Saved.", {"\tword\t"}, {"\tword\t"}},
    {"no commands", " Saved.", {}, {}},
};

TEST(CommandScript, TheScriptRunnerReadsBackTheTypedWords)
{
    for (const ReadBackCase& c : readBackCases) {
        Lines read = ReadBack(BuildCommandScript(c.comment, "D:\\p.dll", "Kalvos Script Commands", c.typed));
        // The comment is absent because the reader skips a line that starts with a space. For the
        // same reason "  m  20 " must come back as "m  20", with its inner spaces kept.
        Lines expected = {"D:\\p.dll", "Kalvos Script Commands"};
        expected.insert(expected.end(), c.read.begin(), c.read.end());
        EXPECT_EQ(read, expected) << c.name;
    }
}

TEST(CommandScript, SuggestedNameFollowsTheCurrentFile)
{
    // The extension gives way to "-session.kvs". When nothing stands before the dot, as in ".kvs",
    // the hyphen goes too.
    const struct {
        const char* current;
        const char* suggested;
    } cases[] = {
        {"intro.kvs", "intro-session.kvs"},
        {"Pravix.dll", "Pravix-session.kvs"},
        {"no extension", "no extension-session.kvs"},
        {"", "session.kvs"},
        {".kvs", "session.kvs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedScriptName(c.current), c.suggested) << c.current;
}

}  // namespace
