// The session log's text: each entry a line, its further lines indented.
#include "host/base/session_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Logged() { return std::string(SessionLogText()); }

TEST(SessionLog, EntriesReadAsTheyWereShown)
{
    struct Case {
        const char* name;
        void (*log)();
        const char* text;
    };
    const Case cases[] = {
        {"a typed line", [] { LogCommandLine(3, "m 80"); }, "3> m 80\r\n"},
        {"a script line",
         [] {
             SetLogLineOrigin("intro.kvs", 12);
             LogCommandLine(1, "r 0.01");
         },
         "intro.kvs:12: 1> r 0.01\r\n"},
        {"a second script of the same name buffer",
         [] {
             static char name[16] = "a.kvs";
             StartLogScript();
             SetLogLineOrigin(name, 3);
             LogCommandLine(1, "x");
             std::strcpy(name, "b.kvs");
             StartLogScript();
             SetLogLineOrigin(name, 4);
             LogCommandLine(2, "y");
             LogCommandLine(3, "typed");
         },
         "a.kvs:3: 1> x\r\nb.kvs:4: 2> y\r\n3> typed\r\n"},
        {"the origin serves one line only",
         [] {
             SetLogLineOrigin("a.kvs", 4);
             LogCommandLine(1, "x");
             LogCommandLine(2, "y");
         },
         "a.kvs:4: 1> x\r\n2> y\r\n"},
        {"a reply", [] { LogReply(0, "ready"); }, "d0: ready\r\n"},
        {"numbers that follow on and numbers that do not",
         [] {
             SetLogLineOrigin("s.kvs", 3);
             LogCommandLine(1, "a");
             LogReply(1, "r1");
             SetLogLineOrigin("s.kvs", 4);
             LogCommandLine(2, "b");
             LogBox("Box", "between");
             LogReply(2, "r2");
             SetLogLineOrigin("s.kvs", 7);
             LogCommandLine(3, "c");
             LogReply(2, "late");
             LogCommandLine(4, "typed");
             LogCommandLine(5, "typed again");
             LogCommandLine(1, "after a load");
             LogReply(0, "load");
         },
         "s.kvs:3: 1> a\r\nd1: r1\r\ns.kvs:4: 2> b\r\nBox: between\r\nd2: r2\r\ns.kvs:7: 3> c\r\nd2: late\r\n"
         "4> typed\r\n5> typed again\r\n1> after a load\r\nd0: load\r\n"},
        {"a reply of several lines", [] { LogReply(7, "one\ntwo\r\nthree\rfour"); },
         "d7: one\r\n    two\r\n    three\r\n    four\r\n"},
        {"an empty reply", [] { LogReply(2, ""); }, "d2: \r\n"},
        {"a box", [] { LogBox("Kalvos Error", "The script file failed to be opened.\r\n\r\nFile: C:\\k\\a.kvs"); },
         "Kalvos Error: The script file failed to be opened.\r\n    \r\n    File: C:\\k\\a.kvs\r\n"},
        {"a box without caption", [] { LogBox(nullptr, "x"); }, ": x\r\n"},
        {"large and negative numbers", [] { LogReply(-5, "a"); LogReply(2147483647, "b"); },
         "d-5: a\r\nd2147483647: b\r\n"},
    };
    for (const Case& c : cases) {
        ClearSessionLog();
        c.log();
        EXPECT_EQ(Logged(), c.text) << c.name;
    }
}

TEST(SessionLog, NamesTheCommandLoggedLast)
{
    ClearSessionLog();
    EXPECT_EQ(LastLoggedCommand(), "");
    SetLogLineOrigin("osc.kvs", 9);
    LogCommandLine(4, "file osc.txt");
    LogReply(4, "Cannot open the file osc.txt.");
    LogBox("Kalvos Error", "x");
    EXPECT_EQ(LastLoggedCommand(), "osc.kvs:9: 4> file osc.txt");
    LogCommandLine(5, "two\nlines");
    EXPECT_EQ(LastLoggedCommand(), "5> two\r\n    lines");
    SetLogLineOrigin("osc.kvs", 10);
    LogCommandLine(6, "next");
    LogCommandLine(7, "typed");
    EXPECT_EQ(LastLoggedCommand(), "7> typed");
}

TEST(SessionLog, KeepsEveryEntryInOrderAndTellsItsWatcher)
{
    ClearSessionLog();
    static int told;
    told = 0;
    SetSessionLogWatcher([] { ++told; });
    std::string expected;
    const std::string longLine(100000, 'x');
    // Enough to fill several chunks, one line longer than most.
    for (int i = 1; i <= 150000; ++i) {
        LogCommandLine(i, i == 100000 ? longLine.c_str() : "good");
        expected += std::to_string(i) + "> " + (i == 100000 ? longLine : "good") + "\r\n";
        // Asked for on the way, as the window asks, the text is what came so far.
        if (i % 30000 == 0)
            EXPECT_TRUE(Logged() == expected) << i;
    }
    const std::string hugeReply(3 << 20, 'r');  // larger than a chunk
    LogReply(9, hugeReply.c_str());
    expected += "d9: " + hugeReply + "\r\n";
    SetSessionLogWatcher(nullptr);
    LogReply(1, "not told");
    EXPECT_EQ(told, 150001);
    EXPECT_TRUE(Logged() == expected + "d1: not told\r\n") << Logged().size() << " bytes";
    ClearSessionLog();
    EXPECT_EQ(Logged(), "");
    KeepSessionLog(false);
    LogCommandLine(1, "x");
    LogReply(1, "y");
    LogBox("c", "t");
    EXPECT_EQ(Logged(), "") << "nothing kept";
    KeepSessionLog(true);
}

}  // namespace

namespace {

// Room made ready between runs changes nothing that is read.
TEST(SessionLog, RoomMadeReadyBetweenRunsKeepsTheText)
{
    ClearSessionLog();
    std::string expected;
    for (int run = 0; run < 6; ++run) {
        const int lines = run == 3 ? 300000 : 1000 * run;
        for (int i = 1; i <= lines; ++i) {
            LogCommandLine(i, "good");
            expected += std::to_string(i) + "> good\r\n";
        }
        PrepareSessionLogRoom();
        EXPECT_TRUE(Logged() == expected) << "run " << run;
    }
    PrepareSessionLogRoom();
    LogReply(1, "after");
    EXPECT_TRUE(Logged() == expected + "d1: after\r\n");
    ClearSessionLog();
}

}  // namespace
