// The session's lines: every one kept in order for Save Commands as Script,
// the last ones for the crash report, a line taken back, and a clear.
#include "host/plugin/session_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Both ends are included, and a last below first gives no lines: Numbered(1, 0) is what an empty
// record must hold.
std::vector<std::string> Numbered(int first, int last)
{
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

void RecordNumbered(SessionRecord* record, int first, int last)
{
    // These strings are gone when the loop ends, so later checks pass only if the record holds its
    // own copy of the text.
    for (const std::string& line : Numbered(first, last))
        RecordSessionLine(record, line.c_str());
}

TEST(SessionRecord, KeepsEveryLineAndGivesTheLastOnesOldestFirst)
{
    struct Case {
        int recorded;
        int firstRecent;  // of the last 4
    };
    // With n lines recorded the last four begin at n - 3, but not before 1: 5 gives 2, 2500 gives
    // 2497, and 3 gives all three.
    const Case cases[] = {{0, 1}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 3}, {12, 9}, {2500, 2497}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        SessionRecord record;
        RecordNumbered(&record, 1, c.recorded);
        EXPECT_EQ(KeptSessionLines(record), Numbered(1, c.recorded));
        EXPECT_EQ(RecentSessionLines(record, 4), Numbered(c.firstRecent, c.recorded));
        EXPECT_EQ(LastSessionLine(record), c.recorded > 0 ? "line " + std::to_string(c.recorded) : "");
    }
}

TEST(SessionRecord, TheLastLineCopiedIntoRoomOfItsOwnIsCutToFit)
{
    struct Case {
        int recorded;
        std::size_t room;
        const char* copied;
    };
    const Case cases[] = {{0, 8, ""}, {1, 8, "line 1"}, {3, 8, "line 3"}, {3, 7, "line 3"},
                          {3, 6, "line "}, {3, 2, "l"},  {3, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recorded) + " lines, room " + std::to_string(c.room));
        SessionRecord record;
        RecordNumbered(&record, 1, c.recorded);
        char out[8] = "-------";
        CopyLastSessionLine(record, out, c.room);
        EXPECT_EQ(std::string(out), c.copied);
    }
}

TEST(SessionRecord, ALineTakenBackLeavesTheOthers)
{
    // With 0 the line taken back is the only one, which must leave the record empty.
    for (int recorded : {0, 1, 2, 5, 9}) {
        SCOPED_TRACE(recorded);
        SessionRecord record;
        RecordNumbered(&record, 1, recorded);
        RecordSessionLine(&record, "not sent");
        DropLastSessionLine(&record);
        EXPECT_EQ(KeptSessionLines(record), Numbered(1, recorded));
        // Recording again after the drop shows that the new line follows the kept ones, with
        // nothing left of the dropped one.
        RecordSessionLine(&record, "sent");
        std::vector<std::string> expected = Numbered(1, recorded);
        expected.push_back("sent");
        EXPECT_EQ(KeptSessionLines(record), expected);
        EXPECT_EQ(LastSessionLine(record), "sent");
    }
}

TEST(SessionRecord, ClearStartsAfreshAndLongLinesStayWhole)
{
    SessionRecord record;
    RecordNumbered(&record, 1, 7);
    ClearSessionRecord(&record);
    EXPECT_TRUE(KeptSessionLines(record).empty());
    EXPECT_EQ(LastSessionLine(record), "");
    // Taking a line back from an empty record changes nothing.
    DropLastSessionLine(&record);
    EXPECT_TRUE(KeptSessionLines(record).empty());
    const std::string longLine(5000, 'x');
    RecordSessionLine(&record, longLine.c_str());
    // An empty line is kept as a line, though LastSessionLine also gives an empty text when there
    // are none.
    RecordSessionLine(&record, "");
    RecordSessionLine(&record, "short");
    EXPECT_EQ(KeptSessionLines(record), (std::vector<std::string>{longLine, "", "short"}));
}

}  // namespace

// Room that cannot be had is refused; the lines recorded stay.
TEST(SessionRecord, RoomThatCannotBeHadIsRefusedAndTheLinesStay)
{
    SessionRecord record;
    ASSERT_TRUE(RecordSessionLine(&record, "first"));
    EXPECT_FALSE(ReserveSessionRoom(&record, static_cast<std::size_t>(PTRDIFF_MAX)));
    EXPECT_EQ(KeptSessionLines(record), (std::vector<std::string>{"first"}));
    EXPECT_TRUE(RecordSessionLine(&record, "second"));
    EXPECT_EQ(LastSessionLine(record), "second");
}
