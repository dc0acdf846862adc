/*
 * Tests the logic that decides when a changed file may be reloaded, using invented ticks and file
 * stamps instead of a clock or a disk. A RebuildSettle starts from the stamp already loaded, is
 * told of later stamps and of a busy file, and is then asked for the next step and how long to
 * wait. Once a reload is due, the change must be taken, or it would stay pending.
 */
#include "host/shell/rebuild_settle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kSettle = 500;

// rebuilt and longer differ in the last value alone, so a stamp that changes just there must count
// as a change too.
const FileStamp built = {true, 100, 4096};
const FileStamp rebuilt = {true, 200, 4096};
const FileStamp longer = {true, 200, 8192};
const FileStamp gone = {false, 0, 0};

// At tick at, the file is stamp (or, with busy, still held by its writer);
// then the step is looked at.
struct Event {
    std::uint32_t at;
    FileStamp stamp;
    bool busy;
};

struct SettleCase {
    const char* name;
    std::vector<Event> events;
    std::uint32_t lookAt;
    SettleStep step;
    std::uint32_t wait;
};

TEST(RebuildSettle, AChangeReloadsOnceTheFileHasBeenQuietForTheSettleTime)
{
    // Each new stamp or busy report restarts the settle time. A change at 300 looked at from 510
    // has 300 + 500 - 510 = 290 left, and busy at 510 seen from 600 leaves 410. In the last row
    // unsigned subtraction gives 0x200 - 0xFFFFFF00 = 0x300, or 768 ticks, which is past 500.
    const SettleCase cases[] = {
        {"nothing changed", {{10, built, false}}, 2000, SettleStep::idle, 0},
        {"a change, just now", {{10, rebuilt, false}}, 10, SettleStep::wait, kSettle},
        {"a change, half settled", {{10, rebuilt, false}}, 260, SettleStep::wait, 250},
        {"a change, settled", {{10, rebuilt, false}}, 510, SettleStep::reload, 0},
        {"written in pieces", {{10, rebuilt, false}, {300, longer, false}}, 510, SettleStep::wait, 290},
        {"the pieces settled", {{10, rebuilt, false}, {300, longer, false}}, 800, SettleStep::reload, 0},
        {"the same stamp again is no change", {{10, rebuilt, false}, {300, rebuilt, false}}, 510,
         SettleStep::reload, 0},
        {"gone: wait for it to come back", {{10, gone, false}}, 2000, SettleStep::idle, 0},
        {"deleted, then a new build", {{10, gone, false}, {100, rebuilt, false}}, 600, SettleStep::reload, 0},
        {"still held by its writer", {{10, rebuilt, false}, {510, rebuilt, true}}, 600, SettleStep::wait, 410},
        {"the tick count wrapped", {{0xFFFFFF00u, rebuilt, false}}, 0x00000200u, SettleStep::reload, 0},
    };
    for (const SettleCase& c : cases) {
        RebuildSettle settle;
        StartSettle(&settle, built);
        for (const Event& event : c.events) {
            if (event.busy)
                NoteFileBusy(&settle, event.at);
            else
                NoteFileStamp(&settle, event.stamp, event.at);
        }
        // A value no row expects, so the test fails if wait is left unwritten for idle or reload.
        std::uint32_t wait = 12345;
        EXPECT_EQ(NextSettleStep(settle, c.lookAt, kSettle, &wait), c.step) << c.name;
        EXPECT_EQ(wait, c.wait) << c.name;
    }
}

TEST(RebuildSettle, ASettledChangeIsTakenOnce)
{
    RebuildSettle settle;
    StartSettle(&settle, built);
    NoteFileStamp(&settle, rebuilt, 10);
    std::uint32_t wait = 0;
    ASSERT_EQ(NextSettleStep(settle, 600, kSettle, &wait), SettleStep::reload);
    TakeSettledChange(&settle);
    EXPECT_EQ(NextSettleStep(settle, 700, kSettle, &wait), SettleStep::idle);
    // Taking the change made rebuilt the new baseline, so seeing it again starts nothing.
    NoteFileStamp(&settle, rebuilt, 800);
    EXPECT_EQ(NextSettleStep(settle, 2000, kSettle, &wait), SettleStep::idle) << "the build it reloaded";
    NoteFileStamp(&settle, longer, 2100);
    EXPECT_EQ(NextSettleStep(settle, 2700, kSettle, &wait), SettleStep::reload) << "the next build";
}

}  // namespace
