// kalvos-run's standard input: a script's line ends and NUL rule, whatever
// the chunks the pipe delivers them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input_lines.h"

namespace {

// Feeds byte strings to the line splitter in chunks of chosen sizes and checks the lines that come
// out. ReadAll keeps the state in one Read: FeedInput appends finished lines while InputWantsMore
// agrees, then EndInput hands over a last line that has no line end. The first two tests repeat
// the same bytes at several chunk sizes, so a result that hung on where a chunk stops would show.
struct Read {
    std::vector<std::string> lines;
    InputLines input;
};

// The input fed in chunks of chunkSize bytes (0: at once), then ended.
Read ReadAll(const std::string& bytes, std::size_t chunkSize = 0, std::size_t maxLine = 0)
{
    Read read;
    read.input.maxLine = maxLine;
    // Empty bytes give a step of 0, which is harmless because the loop below then has no round to
    // run.
    const std::size_t step = chunkSize == 0 ? bytes.size() : chunkSize;
    for (std::size_t at = 0; at < bytes.size() && InputWantsMore(read.input); at += step)
        FeedInput(&read.input, bytes.data() + at, std::min(step, bytes.size() - at), &read.lines);
    EndInput(&read.input, &read.lines);
    return read;
}

using Lines = std::vector<std::string>;

TEST(InputLines, LineEndsAreAScriptsInAnyChunks)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    // The literal after \x1A is split because b is a hex digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"a lone CR ends a line", "echo a\rsleep 1\r", {"echo a", "sleep 1"}},
        {"runs of line ends are one", "a\r\n\r\n\n\rb", {"a", "b"}},
        {"no line end after the last", "a\nlast", {"a", "last"}},
        {"0x1A is an ordinary byte", "a\x1A" "b\nc\n", {"a\x1A" "b", "c"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        // Chunks of 2 cut "a\r\nb\r\n" between the first CR and its LF, which must still count as
        // one line end.
        for (std::size_t chunk : {0u, 1u, 2u, 3u}) {
            const Read read = ReadAll(c.bytes, chunk);
            EXPECT_EQ(read.lines, c.lines) << c.what << ", chunks of " << chunk;
            // EndInput has run by now, yet ended stays false: it tells of a NUL, not of the last
            // byte.
            EXPECT_FALSE(read.input.ended) << c.what;
        }
    }
}

TEST(InputLines, ANulEndsTheInputAndSaysWhetherTextFollowed)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
        int nulLine;
        bool textAfter;
    };
    // The lengths are spelled out because a string made from the literal alone would stop at the
    // first NUL.
    const Case cases[] = {
        {"a NUL ends its line and the input", std::string("echo b\0x\nsleep 1\n", 17), {"echo b"}, 1, true},
        {"at the very end", std::string("a\nb\n\0", 5), {"a", "b"}, 3, false},
        {"blanks after it", std::string("a\0  \r\n \n", 8), {"a"}, 1, false},
        {"on a line of its own", std::string("a\n\0b", 4), {"a"}, 2, true},
    };
    for (const Case& c : cases) {
        // With chunks of 1 the NUL arrives alone, so the input must go on asking for bytes until
        // text such as the x turns up.
        for (std::size_t chunk : {0u, 1u, 4u}) {
            const Read read = ReadAll(c.bytes, chunk);
            EXPECT_EQ(read.lines, c.lines) << c.what << ", chunks of " << chunk;
            EXPECT_TRUE(read.input.ended) << c.what;
            EXPECT_EQ(read.input.nulLine, c.nulLine) << c.what;
            EXPECT_EQ(read.input.textAfterNul, c.textAfter) << c.what;
        }
    }
}

// A line without end holds no more than the part that is sent.
TEST(InputLines, ALongLineIsCutWhereItIsSentAndTheNextStillComes)
{
    const Read read = ReadAll(std::string(100000, 'x') + "\nnext\n", 1000, 259);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0], std::string(259, 'x'));
    EXPECT_EQ(read.lines[1], "next");
    // Capacity is checked, not size, because the long line has already been handed over and its
    // size would no longer show what was buffered.
    EXPECT_LE(read.input.line.capacity(), 1000u) << "the rest of the long line was not kept";
}

}  // namespace
