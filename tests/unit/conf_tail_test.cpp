/*
 * Exercises the optional tail of a settings file, which starts with the marker and then holds, by
 * position, a count byte with that many NUL-terminated paths, a switch byte and a four-byte
 * little-endian hang limit. Hand-made bytes go through ReadConfTail to show that unmarked, cut or
 * overlong tails fall back to defaults. In the other direction AppendConfTail must give exact
 * bytes, which are then read back. The last test joins the tail to the fixed fields:
 * ReadConfFields runs first, because the tail begins at the offset it reports as consumed.
 */
#include "host/settings/conf_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/settings/conf_format.h"
#include "tests/support/conf_worked_example.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes a std::string because tails contain NUL bytes. A literal with NULs inside needs its length
// spelled out, since construction from a bare char pointer would stop at the first one.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

const std::string marker = "KVx1";

struct Tail {
    std::vector<std::string> paths;
    int monospaced;
    int hangLimit;
};

// Starts from a used list and from odd values, 7 and 77, so a row that expects no paths, 0 or the
// default limit passes only if ReadConfTail resets them itself, not if it merely leaves them
// alone.
Tail Read(const Bytes& bytes)
{
    RecentFiles recent = {};
    AddRecentFile(&recent, "left over from before");
    HostSettings settings = ExampleSettings();
    settings.monospacedConsole = 7;
    settings.hangLimitSeconds = 77;
    ReadConfTail(bytes.data(), bytes.size(), &recent, &settings);
    Tail tail = {{}, settings.monospacedConsole, settings.hangLimitSeconds};
    for (int i = 0; i < recent.count; ++i)
        tail.paths.emplace_back(recent.paths[i]);
    return tail;
}

struct TailCase {
    const char* name;
    Bytes bytes;
    std::vector<std::string> paths;
    int monospaced;
    // Rows that leave this out expect the default, which is what a tail without a complete limit
    // has to give.
    int hangLimit = kDefaultHangLimitSeconds;
};

// Damage is judged part by part. A list that is cut, or that counts five paths, is refused whole
// along with what follows it, so the switch byte after the five is not used either. A limit with
// only three of its four bytes keeps the default while the switch before it still counts.
TEST(ConfTail, ReadsOnlyWhatFollowsTheMarker)
{
    // Count bytes stand in a literal of their own because a hex escape takes in every hex digit
    // after it: "\x02a" would be the single byte 0x2A. The limit reads low byte first, so 2C 01 00
    // 00 is 0x012C, or 300.
    const TailCase cases[] = {
        {"nothing", {}, {}, 0},
        {"an unmarked list, as written before the marker", Text(std::string("\x01junk\0", 6)), {}, 0},
        {"an unmarked list with a switch byte", Text(std::string("\x01junk\0\x01", 7)), {}, 0},
        {"the marker in other letter case",
         Text(std::string("kvx1\x01"
                          "a\0\x01",
                          8)),
         {},
         0},
        {"the marker cut", Text("KVx"), {}, 0},
        {"the marker alone", Text(marker), {}, 0},
        {"a list and the switch on",
         Text(marker
              + std::string("\x02"
                            "a.kvs\0b.dll\0\x01",
                            14)),
         {"a.kvs", "b.dll"},
         1},
        {"a list without the switch byte",
         Text(marker
              + std::string("\x01"
                            "a.kvs\0",
                            7)),
         {"a.kvs"},
         0},
        {"an empty list and the switch on", Text(marker + std::string("\x00\x01", 2)), {}, 1},
        {"a hang limit cut short", Text(marker + std::string("\x00\x01\xFF\x00\x7F", 5)), {}, 1},
        {"a hang limit of 2 s", Text(marker + std::string("\x00\x00\x02\x00\x00\x00", 6)), {}, 0, 2},
        {"a hang limit of 0: never asks", Text(marker + std::string("\x00\x01\x00\x00\x00\x00", 6)), {}, 1, 0},
        {"a hang limit of 300 s and later versions' bytes",
         Text(marker + std::string("\x00\x00\x2C\x01\x00\x00\xFF", 7)),
         {},
         0,
         300},
        {"only bit 0 is the console", Text(marker + std::string("\x00\xFE", 2)), {}, 0},
        {"a cut list",
         Text(marker
              + std::string("\x02"
                            "a.kvs\0b",
                            8)),
         {},
         0},
        {"a list of five",
         Text(marker
              + std::string("\x05"
                            "a\0b\0c\0d\0e\0\x01",
                            12)),
         {},
         0},
    };
    for (const TailCase& c : cases) {
        Tail tail = Read(c.bytes);
        EXPECT_EQ(tail.paths, c.paths) << c.name;
        EXPECT_EQ(tail.monospaced, c.monospaced) << c.name;
        EXPECT_EQ(tail.hangLimit, c.hangLimit) << c.name;
    }
}

// The limit comes last so that rows with the default can omit it.
struct WriteCase {
    const char* name;
    std::vector<std::string> paths;  // newest first
    int monospaced;
    Bytes expected;
    int hangLimit = kDefaultHangLimitSeconds;
};

// Trailing parts at their default are left out, but parts before a written one are not, as the
// reader finds them by position. A limit of 1 alone gives the marker, 00 for no paths, 00 for the
// switches, then 01 00 00 00. A list brings its switch byte even when that is 0. A limit of 0 is
// written out, because it differs from the default.
TEST(ConfTail, WrittenBehindTheMarkerAndNotAtAllWhenAllIsDefault)
{
    const WriteCase cases[] = {
        {"defaults", {}, 0, {}},
        {"a list",
         {"C:\\a.kvs", "b"},
         0,
         Text(marker
              + std::string("\x02"
                            "C:\\a.kvs\0b\0\0",
                            13))},
        {"the switch alone", {}, 1, Text(marker + std::string("\x00\x01", 2))},
        {"both", {"x"}, 1, Text(marker + std::string("\x01x\0\x01", 4))},
        {"a hang limit alone", {}, 0, Text(marker + std::string("\x00\x00\x01\x00\x00\x00", 6)), 1},
        {"the hang watch off", {"x"}, 1, Text(marker + std::string("\x01x\0\x01\0\0\0\0", 8)), 0},
    };
    for (const WriteCase& c : cases) {
        RecentFiles recent = {};
        // AddRecentFile puts each path in front of the earlier ones, so the oldest goes in first
        // to end up with the order of the row.
        for (auto it = c.paths.rbegin(); it != c.paths.rend(); ++it)
            AddRecentFile(&recent, it->c_str());
        HostSettings settings = ExampleSettings();
        settings.monospacedConsole = c.monospaced;
        settings.hangLimitSeconds = c.hangLimit;
        Bytes bytes;
        AppendConfTail(bytes, recent, settings);
        EXPECT_EQ(bytes, c.expected) << c.name;
        // Read begins with leftovers, so the row that wrote no bytes also shows that an empty tail
        // restores the defaults.
        Tail back = Read(bytes);
        EXPECT_EQ(back.paths, c.paths) << c.name << ": read back";
        EXPECT_EQ(back.monospaced, c.monospaced) << c.name << ": read back";
        EXPECT_EQ(back.hangLimit, c.hangLimit) << c.name << ": read back";
    }
}

struct SwitchCase {
    const char* name;
    int monospaced;
    int ownFile;
    int ignoreRebuilds;
    unsigned char byte;
};

// The bits add up independently: 0x01, 0x02 and 0x04 together give 0x07. The limit stays at its
// default here, so the switch byte is the last byte written.
TEST(ConfTail, EachSwitchHasItsBitAndTheDefaultsAreZero)
{
    const SwitchCase cases[] = {
        {"the console", 1, 0, 0, 0x01},
        {"plug-ins from their own files", 0, 1, 0, 0x02},
        {"no Reload when rebuilt", 0, 0, 1, 0x04},
        {"all three", 1, 1, 1, 0x07},
    };
    for (const SwitchCase& c : cases) {
        HostSettings settings = ExampleSettings();
        settings.monospacedConsole = c.monospaced;
        settings.loadFromOwnFile = c.ownFile;
        settings.ignoreRebuilds = c.ignoreRebuilds;
        Bytes bytes;
        AppendConfTail(bytes, RecentFiles{}, settings);
        EXPECT_EQ(bytes, Text(marker + std::string("\x00", 1) + std::string(1, static_cast<char>(c.byte)))) << c.name;
        HostSettings back = ExampleSettings();
        RecentFiles recent = {};
        ReadConfTail(bytes.data(), bytes.size(), &recent, &back);
        EXPECT_EQ(back.monospacedConsole, c.monospaced) << c.name;
        EXPECT_EQ(back.loadFromOwnFile, c.ownFile) << c.name;
        EXPECT_EQ(back.ignoreRebuilds, c.ignoreRebuilds) << c.name;
    }
    // A file without the tail, or from before these switches, keeps both options on.
    HostSettings settings = ExampleSettings();
    // Both start as 1 so that the 0 expected below must come from the reader. The older switch
    // byte 0x01 has bits 1 and 2 clear.
    settings.loadFromOwnFile = 1;
    settings.ignoreRebuilds = 1;
    RecentFiles recent = {};
    const Bytes older = Text(marker + std::string("\x00\x01", 2));
    ReadConfTail(older.data(), older.size(), &recent, &settings);
    EXPECT_EQ(settings.loadFromOwnFile, 0);
    EXPECT_EQ(settings.ignoreRebuilds, 0);
}

// The worked example read and written again is the same 57 bytes, and a junk
// tail after it changes none of its fields.
TEST(ConfTail, WorkedExampleRoundTripsByteForByte)
{
    Bytes example;
    AppendConfFields(example, ExampleSettings(), examplePlacement);
    ASSERT_EQ(example.size(), 57u);
    Bytes withJunk = example;
    // These bytes lack the marker, so the reader has to ignore them, although they would make a
    // plausible list of one path.
    withJunk.insert(withJunk.end(), {0x01, 'j', 'u', 'n', 'k', 0x00});

    for (const Bytes& file : {example, withJunk}) {
        HostSettings settings = {};
        WindowPlacement placement = {};
        ConfReading reading = ReadConfFields(file.data(), file.size(), &settings, &placement);
        // The offset in consumed is relied on below, so an incomplete reading ends the test here.
        ASSERT_TRUE(reading.complete);
        RecentFiles recent = {};
        ReadConfTail(file.data() + reading.consumed, file.size() - reading.consumed, &recent, &settings);
        EXPECT_EQ(recent.count, 0) << "no menu entry from an unmarked tail";
        Bytes written;
        AppendConfFields(written, settings, placement);
        // The settings began as zeros, and a limit of 0 would add a ten-byte tail: marker, count,
        // switches and limit. Equality with the example therefore needs the default limit to be in
        // place after reading, and the junk must not be carried over.
        AppendConfTail(written, recent, settings);
        EXPECT_EQ(written, example);
    }
}

}  // namespace
