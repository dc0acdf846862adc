// The texts that name a plug-in's fault: exception names by code, the place
// as module+offset, the box text and the crash report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin/fault_text.h"
#include "host/resources/resource.h"

namespace {

// The fields are filled by position, so a new text must go in at the place where the struct
// declares it. The exception code is printed with eight hex digits, and the line for an address in
// no module takes a number where the ordinary address line takes ready text.
FaultFormats EnglishFormats()
{
    return {"The plug-in %s faulted in %s.",
            "Command line: %s",
            "Exception: %s (0x%08lX)",
            "Address: %s",
            "Address: 0x%08lX, in no module",
            "after",
            "Crash report: %s",
            "The crash report %s could not be written.",
            "The plug-in %s tried to end Kalvos in %s.",
            "What happened: %s",
            "Its last lines on stdout and stderr:"};
}

// An id of 0 means that the host has no name for the code. The rows with 0 matter as much as the
// others, since they hold down what must stay unnamed.
TEST(FaultText, EveryContainedKindHasItsNameAndOthersHaveNone)
{
    struct Case {
        std::uint32_t code;
        unsigned nameId;
    };
    const Case cases[] = {
        {0xC0000005, IDS_FAULT_ACCESS},
        {0xC0000094, IDS_FAULT_INT_DIVIDE},
        {0xC0000095, IDS_FAULT_INT_OVERFLOW},
        {0xC000001D, IDS_FAULT_ILLEGAL},
        {0xC0000096, IDS_FAULT_PRIVILEGED},
        {0xC00000FD, IDS_FAULT_STACK},
        {0x80000003, IDS_FAULT_BREAKPOINT},
        {0xC000008E, IDS_FAULT_FLOAT_DIVIDE},
        {0xC0000090, IDS_FAULT_FLOAT_INVALID},
        {0xC0000091, IDS_FAULT_FLOAT_OVERFLOW},
        {0xC0000093, IDS_FAULT_FLOAT_UNDERFLOW},
        {0xC00002B5, IDS_FAULT_FLOAT_MULTIPLE},
        // C++ exceptions of both toolchains, a debugger's print and a thread
        // name are no bugs the guard contains.
        {0xE06D7363, 0},
        {0x20474343, 0},
        {0x40010006, 0},
        {0x406D1388, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FaultNameId(c.code), c.nameId);
    }
}

// One table serves the host's texts and the checker's report: every kind
// with a host name has a told name as well, and a code not in it has neither.
TEST(FaultText, EveryNamedKindIsToldInRunningText)
{
    // The range ends at 0xC00004FF and so covers every code starting with 0xC that the test above
    // names, the highest being 0xC00002B5.
    for (std::uint32_t code = 0xC0000000; code < 0xC0000500; ++code) {
        // Codes without a host name are skipped because the rule runs one way only: 0xC0000409,
        // checked below, has a told name but no host name.
        if (FaultNameId(code) != 0)
            EXPECT_NE(ToldFaultName(code), "") << std::hex << code;
    }
    // These lie outside the scanned range and are therefore listed singly.
    for (std::uint32_t code : {0x80000002u, 0x80000003u, 0x80000004u, 0xE04B5301u})
        EXPECT_NE(ToldFaultName(code), "") << std::hex << code;
    EXPECT_EQ(ToldFaultName(0xC0000005), "an access violation");
    EXPECT_EQ(ToldFaultName(0xC0000409), "a stack buffer overrun");
    EXPECT_EQ(FaultNameId(0xC0000409), 0u);
    EXPECT_EQ(ToldFaultName(0x40010006), "");
    // A code that is not in the table gives a null pointer, so callers have to test the result
    // before using it.
    EXPECT_EQ(FindFaultKind(0x406D1388), nullptr);
}

// The offset is printed in hex without padding, so 0 becomes 0x0. The result tells whether the
// whole text fitted.
TEST(FaultText, ModuleOffsetIsTheFormAddr2lineIsGivenAndNeverOverflows)
{
    char out[32];
    ASSERT_TRUE(FormatModuleOffset(out, sizeof out, "acc_crash.dll", 0x1052));
    EXPECT_STREQ(out, "acc_crash.dll+0x1052");
    ASSERT_TRUE(FormatModuleOffset(out, sizeof out, "a.dll", 0));
    EXPECT_STREQ(out, "a.dll+0x0");
    // The full text takes 20 characters and a NUL. With 10 bytes only the first 9 characters fit,
    // the function returns false, and the NUL still has its place.
    char small[10];
    EXPECT_FALSE(FormatModuleOffset(small, sizeof small, "acc_crash.dll", 0x1052));
    EXPECT_EQ(strlen(small), sizeof small - 1) << "cut, but terminated";
}

// Optional parts vanish with their whole line: a null command line, an empty list of last lines,
// an empty stack note. When present, the stack note stands before the exception.
TEST(FaultText, FactsNameDllEntryCommandExceptionAndPlace)
{
    struct Case {
        const char* what;
        // In order: DLL, entry point, command line, exception name and code, module, offset,
        // address, then the optional way out, last output lines and stack note. Rows that stop
        // early leave the optional ones empty.
        FaultFacts facts;
        const char* text;
    };
    // A filled way out, such as "called exit(0)", changes the first sentence and replaces the
    // exception line, so 0xE04B5700 does not appear in that text. Output lines are indented by two
    // spaces, and an empty one keeps its indent. The rows with %s and %n show that plug-in text
    // goes in as an argument and is not itself used as a format.
    const Case cases[] = {
        {"a command",
         {"acc_crash.dll", "KalvosH_Command", "m 80", "access violation", 0xC0000005, "acc_crash.dll", 0x1052,
          0x6A841052},
         "The plug-in acc_crash.dll faulted in KalvosH_Command.\r\nCommand line: m 80\r\n"
         "Exception: access violation (0xC0000005)\r\nAddress: acc_crash.dll+0x1052"},
        {"the load, in the host's code",
         {"p.dll", "KalvosH_Load", nullptr, "integer divide by zero", 0xC0000094, "Kalvos.exe", 0x2A10, 0x402A10},
         "The plug-in p.dll faulted in KalvosH_Load.\r\n"
         "Exception: integer divide by zero (0xC0000094)\r\nAddress: Kalvos.exe+0x2A10"},
        {"no module",
         {"p.dll", "KalvosH_Unload", nullptr, "access violation", 0xC0000005, "", 0, 0x10},
         "The plug-in p.dll faulted in KalvosH_Unload.\r\n"
         "Exception: access violation (0xC0000005)\r\nAddress: 0x00000010, in no module"},
        {"a way out, with the runtime's last lines",
         {"f.dll", "KalvosH_Command", "stop", "exception", 0xE04B5700, "f.dll", 0x2B3D6, 0x6A82B3D6,
          "called exit(0)", {"stopping", "", "100% done"}},
         "The plug-in f.dll tried to end Kalvos in KalvosH_Command.\r\nCommand line: stop\r\n"
         "What happened: called exit(0)\r\nAddress: f.dll+0x2B3D6\r\n"
         "Its last lines on stdout and stderr:\r\n  stopping\r\n  \r\n  100% done"},
        {"a fault after runtime text",
         {"p.dll", "KalvosH_Command", "go", "access violation", 0xC0000005, "p.dll", 0x10, 0, "", {"%s %n"}},
         "The plug-in p.dll faulted in KalvosH_Command.\r\nCommand line: go\r\n"
         "Exception: access violation (0xC0000005)\r\nAddress: p.dll+0x10\r\n"
         "Its last lines on stdout and stderr:\r\n  %s %n"},
        {"a command line with percent signs stays as typed",
         {"p.dll", "KalvosH_Command", "print %s %n", "breakpoint", 0x80000003, "p.dll", 0x10, 0},
         "The plug-in p.dll faulted in KalvosH_Command.\r\nCommand line: print %s %n\r\n"
         "Exception: breakpoint (0x80000003)\r\nAddress: p.dll+0x10"},
        {"a stack overwritten above the call",
         {"p.dll", "KalvosH_Command", "smash 512", "access violation", 0xC0000005, "", 0, 0x78787878, "", {},
          "It overwrote the stack above the call."},
         "The plug-in p.dll faulted in KalvosH_Command.\r\nCommand line: smash 512\r\n"
         "It overwrote the stack above the call.\r\n"
         "Exception: access violation (0xC0000005)\r\nAddress: 0x78787878, in no module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComposeFaultFacts(EnglishFormats(), c.facts), c.text);
    }
}

// The last argument tells whether the report was written. It only selects the closing line; the
// path is named in both cases.
TEST(FaultText, BoxAddsWhatTheHostDidAndWhereTheReportIs)
{
    EXPECT_EQ(ComposeFaultBox(EnglishFormats(), "facts", "after", "C:\\k\\crash.txt", true),
              "facts\r\n\r\nafter\r\nCrash report: C:\\k\\crash.txt");
    EXPECT_EQ(ComposeFaultBox(EnglishFormats(), "facts", "after", "C:\\k\\crash.txt", false),
              "facts\r\n\r\nafter\r\nThe crash report C:\\k\\crash.txt could not be written.");
}

// Blank lines separate the heading, the facts and the list, and each listed line ends with CR LF,
// the last one too. With no lines the list's heading still stays.
TEST(FaultText, ReportHoldsTheFactsAndTheLinesSinceTheLoad)
{
    EXPECT_EQ(ComposeCrashReport("Kalvos crash report, 2026-12-18 13:20:00", "facts", "Lines:", {"m 80", "crash av"}),
              "Kalvos crash report, 2026-12-18 13:20:00\r\n\r\nfacts\r\n\r\nLines:\r\nm 80\r\ncrash av\r\n");
    EXPECT_EQ(ComposeCrashReport("head", "facts", "Lines:", {}), "head\r\n\r\nfacts\r\n\r\nLines:\r\n");
}

// An empty result is a valid text and not a failure. The long one comes to 5002 characters and
// must arrive uncut, so the length of the output cannot be taken as bounded by a small fixed
// buffer.
TEST(FaultText, FormatTextHandlesEmptyAndLongResults)
{
    EXPECT_EQ(FormatText("%s", ""), "");
    const std::string longWord(5000, 'x');
    EXPECT_EQ(FormatText("<%s>", longWord.c_str()), "<" + longWord + ">");
}

}  // namespace
