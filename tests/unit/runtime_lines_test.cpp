// A plug-in's runtime text as it comes through its pipe: cut into lines in any
// pieces, the host's settle markers taken out wherever the pieces split them,
// and the last lines kept, each cut to its size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/runtime_lines.h"

namespace {

using Lines = std::vector<std::string>;

Lines QueuedTexts(const RuntimeLines& lines)
{
    Lines texts;
    for (const QueuedLine& line : lines.queued)
        texts.push_back(std::to_string(line.stream) + ":" + line.text);
    return texts;
}

const std::string kMarker(kSettleMarker, kSettleMarkerSize);

TEST(RuntimeLines, PiecesBecomeLinesAndMarkersAreCountedWhereverTheyAreCut)
{
    struct Case {
        const char* what;
        Lines pieces;  // each on stdout
        Lines queued;
        unsigned markers;
    } cases[] = {
        {"one line", {"hello\r\n"}, {"0:hello"}, 0},
        {"a line in three pieces", {"hel", "lo wor", "ld\n"}, {"0:hello world"}, 0},
        {"two lines in one piece, a third begun", {"a\nb\r\nc"}, {"0:a", "0:b"}, 0},
        {"an empty line", {"\n"}, {"0:"}, 0},
        {"a marker between lines", {"a\n" + kMarker + "b\n"}, {"0:a", "0:b"}, 1},
        {"a marker cut in two", {"a\n" + kMarker.substr(0, 5), kMarker.substr(5) + "b\n"}, {"0:a", "0:b"}, 1},
        {"a marker inside a line", {"ab" + kMarker + "c\n"}, {"0:abc"}, 1},
        {"a marker alone, then a line begun", {kMarker, "x"}, {}, 1},
        {"what looks like a marker's start", {"\x1b[k", "ept\n"}, {"0:\x1b[kept"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeLines lines;
        for (const std::string& piece : c.pieces)
            FeedRuntimeBytes(&lines, 0, piece.data(), piece.size());
        EXPECT_EQ(QueuedTexts(lines), c.queued);
        EXPECT_EQ(lines.streams[0].markers, c.markers);
    }
    RuntimeLines bytewise;
    const std::string text = "a" + kMarker + "b" + kMarker + "\n";
    for (char byte : text)
        FeedRuntimeBytes(&bytewise, 1, &byte, 1);
    EXPECT_EQ(QueuedTexts(bytewise), Lines{"1:ab"});
    EXPECT_EQ(bytewise.streams[1].markers, 2u);
}

TEST(RuntimeLines, BothStreamsAreKeptInTheOrderTheyCameAndPartialLinesEndOnRequest)
{
    RuntimeLines lines;
    FeedRuntimeBytes(&lines, 0, "out ", 4);
    FeedRuntimeBytes(&lines, 1, "err\n", 4);
    FeedRuntimeBytes(&lines, 0, "line\n", 5);
    FeedRuntimeBytes(&lines, 1, "no end", 6);
    EXPECT_EQ(QueuedTexts(lines), (Lines{"1:err", "0:out line"}));
    EndPartialLines(&lines);
    EXPECT_EQ(QueuedTexts(lines), (Lines{"1:err", "0:out line", "1:no end"}));
    EXPECT_EQ(KeptRuntimeLines(lines), (Lines{"err", "out line", "no end"}));
    EXPECT_TRUE(lines.written);
}

TEST(RuntimeLines, OnlyTheLastLinesAreKeptEachCutToItsSize)
{
    RuntimeLines lines;
    for (int i = 0; i < 25; ++i) {
        const std::string line = std::to_string(i) + "\n";
        FeedRuntimeBytes(&lines, 0, line.data(), line.size());
    }
    const std::string longLine = std::string(500, 'x') + "\n";
    FeedRuntimeBytes(&lines, 1, longLine.data(), longLine.size());
    const Lines kept = KeptRuntimeLines(lines);
    ASSERT_EQ(kept.size(), kKeptRuntimeLines);
    EXPECT_EQ(kept.front(), "16");
    EXPECT_EQ(kept.back(), std::string(kKeptRuntimeLineSize, 'x'));
    EXPECT_EQ(lines.queued.back().text.size(), 500u) << "the front end gets the whole line";
}

TEST(RuntimeLines, PassingOnGivesTheTextWithoutMarkersAndQueuesNothing)
{
    RuntimeLines lines;
    lines.passing = true;
    const std::string piece = "a\r\n" + kMarker + "b";
    FeedRuntimeBytes(&lines, 1, piece.data(), piece.size());
    EXPECT_EQ(lines.passed, "a\r\nb");
    EXPECT_TRUE(lines.queued.empty());
    EXPECT_EQ(KeptRuntimeLines(lines), Lines{"a"});
}

}  // namespace
