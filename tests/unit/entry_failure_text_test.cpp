// The texts of a call that does not return and of a __stdcall entry point.
#include "host/plugin/entry_failure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts are matched to their fields by position, and the placeholders must keep the order and
// types of the arguments: DLL, entry point, then seconds. The address is padded to eight digits,
// so 0x120004 shows as 0x00120004.
HangFormats EnglishHangFormats()
{
    return {"The plug-in %s has not returned from %s for %d s.",
            "Command line: %s",
            "Running at: %s",
            "Running at: 0x%08lX, in no module",
            "Abandon the call? No waits %d s more.",
            "The plug-in %s hung in %s: it had not returned after %d s.",
            "Locks may stay held."};
}

struct HangCase {
    const char* name;
    // In order: DLL, entry point, command line, seconds waited, module, offset in it, and the
    // absolute address.
    HangFacts facts;
    const char* question;
    const char* abandoned;
};

// A null command line drops its line altogether. A module name selects module+offset, as in
// spin.dll+0x1A2B, and leaves the absolute address out; an empty name selects the absolute address
// instead.
TEST(EntryFailureText, AHungCallNamesItsCommandAndWhereItsThreadIs)
{
    const HangCase cases[] = {
        {"a command in the DLL",
         {"spin.dll", "KalvosH_Command", "spin  fast", 10, "spin.dll", 0x1A2B, 0x6B001A2B},
         "The plug-in spin.dll has not returned from KalvosH_Command for 10 s.\r\nCommand line: spin  fast\r\n"
         "Running at: spin.dll+0x1A2B\r\n\r\nAbandon the call? No waits 10 s more.",
         "The plug-in spin.dll hung in KalvosH_Command: it had not returned after 10 s.\r\n"
         "Command line: spin  fast\r\nRunning at: spin.dll+0x1A2B\r\nLocks may stay held."},
        {"a load entry point in a system DLL",
         {"spin.dll", "KalvosH_Load", nullptr, 20, "ntdll.dll", 0x42, 0x7BC00042},
         "The plug-in spin.dll has not returned from KalvosH_Load for 20 s.\r\nRunning at: ntdll.dll+0x42\r\n\r\n"
         "Abandon the call? No waits 10 s more.",
         "The plug-in spin.dll hung in KalvosH_Load: it had not returned after 20 s.\r\nRunning at: ntdll.dll+0x42\r\n"
         "Locks may stay held."},
        {"in no module",
         {"spin.dll", "KalvosH_Command", "x", 10, "", 0, 0x00120004},
         "The plug-in spin.dll has not returned from KalvosH_Command for 10 s.\r\nCommand line: x\r\n"
         "Running at: 0x00120004, in no module\r\n\r\nAbandon the call? No waits 10 s more.",
         "The plug-in spin.dll hung in KalvosH_Command: it had not returned after 10 s.\r\nCommand line: x\r\n"
         "Running at: 0x00120004, in no module\r\nLocks may stay held."},
    };
    for (const HangCase& c : cases) {
        // The 10 is the further wait offered, separate from the time already waited: the load row
        // says 20 s so far and 10 s more.
        EXPECT_EQ(ComposeHangQuestion(EnglishHangFormats(), c.facts, 10), c.question) << c.name;
        EXPECT_EQ(ComposeHangFacts(EnglishHangFormats(), c.facts), c.abandoned) << c.name;
    }
}

// The byte count is passed in and only printed, here 8 for the command entry and 12 for the load
// entry. The closing hint follows directly when there is no command line.
TEST(EntryFailureText, AStdcallEntryIsNamedWithTheBytesItTookAndTheFix)
{
    const StdcallFormats formats = {"The plug-in %s declares %s as __stdcall: it took %d bytes.", "Command line: %s",
                                    "Fix: KALVOS_CALL."};
    EXPECT_EQ(ComposeStdcallFacts(formats, "std.dll", "KalvosH_Command", "go on", 8),
              "The plug-in std.dll declares KalvosH_Command as __stdcall: it took 8 bytes.\r\nCommand line: go on\r\n"
              "Fix: KALVOS_CALL.");
    EXPECT_EQ(ComposeStdcallFacts(formats, "std.dll", "KalvosH_Load", nullptr, 12),
              "The plug-in std.dll declares KalvosH_Load as __stdcall: it took 12 bytes.\r\nFix: KALVOS_CALL.");
}

}  // namespace
