#include "host/script/script_text_notes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct NotesCase {
    const char* name;
    std::string bytes;
    ScriptEncoding encoding;
    // Counted from 1; 0 means the bytes hold no NUL.
    int nulLine;
};

const NotesCase notesCases[] = {
    {"empty file", "", ScriptEncoding::ansi, 0},
    {"plain script", "a.dll\r\nKalvos Script Commands\r\nm 80\r\n", ScriptEncoding::ansi, 0},
    {"UTF-8 mark",
     "\xEF\xBB\xBF"
     "a.dll\r\n",
     ScriptEncoding::utf8WithMark, 0},
    {"UTF-8 mark cut short", "\xEF\xBB", ScriptEncoding::ansi, 0},
    {"UTF-16 little-endian mark",
     "\xFF\xFE"
     "a\0.\0d\0"s,
     ScriptEncoding::utf16, 1},
    {"UTF-16 big-endian mark", "\xFE\xFF\0a\0."s, ScriptEncoding::utf16, 1},
    {"UTF-16 without a mark", "a\0.\0d\0l\0l\0"s, ScriptEncoding::utf16, 1},
    {"NUL in the third line, CR LF", "a.dll\r\nK\r\nm\0 80\r\n"s, ScriptEncoding::ansi, 3},
    {"NUL after lone LF and CR, a line after it", "a\nb\rc\0\nd"s, ScriptEncoding::ansi, 3},
    {"NUL right after a break, a line after it", "a\r\n\0b"s, ScriptEncoding::ansi, 2},
    {"NUL as the first byte, a line after it", "\0\0a.dll"s, ScriptEncoding::ansi, 1},
    {"the cut line's rest after a space", "ab\0 c"s, ScriptEncoding::ansi, 1},
    {"a line after blank lines after the NUL", "ab\0\r\n  \r\n\0\r\nc\r\n"s, ScriptEncoding::ansi, 1},
    {"NUL at the very end", "a.dll\r\nK\r\nm 80\r\n\0"s, ScriptEncoding::ansi, 0},
    {"NUL at the end of the last line", "a\nb\rc\0"s, ScriptEncoding::ansi, 0},
    {"NULs padding the end", "a\r\n\0\0\0\0"s, ScriptEncoding::ansi, 0},
    {"only spaces, line ends and NULs after it", "ab\0  \r\n \n\0 \0\r"s, ScriptEncoding::ansi, 0},
    {"only a comment after it", "a\r\n\0\r\n comment\r\n"s, ScriptEncoding::ansi, 0},
    {"NUL as the only byte", "\0"s, ScriptEncoding::ansi, 0},
};

TEST(ScriptTextNotes, EncodingAndFirstNulLine)
{
    for (const NotesCase& c : notesCases) {
        ScriptTextNotes notes = NoteScriptText(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(notes.encoding, c.encoding) << c.name;
        EXPECT_EQ(notes.nulLine, c.nulLine) << c.name;
    }
}

TEST(ScriptTextNotes, CutTextKeepsTheLimitAndTheBuffer)
{
    const struct {
        const char* text;
        int outSize;
        int limit;
        const char* cut;
    } cases[] = {
        {"short", 100, 60, "short"}, {"abcdef", 100, 3, "abc"}, {"abcdef", 4, 60, "abc"}, {"", 10, 0, ""},
        {"abc", 1, 60, ""},
    };
    for (const auto& c : cases) {
        char out[100] = "untouched";
        // A size of 4 holds three characters and the NUL, so abcdef becomes abc although the limit
        // is 60; a size of 1 leaves room for the NUL alone.
        CutText(out, c.outSize, c.text, c.limit);
        EXPECT_STREQ(out, c.cut) << c.text << " in " << c.outSize << " bytes, limit " << c.limit;
    }
}

}  // namespace
