// The runner's console: what each write keeps and prints, and the exit code
// a run's outcome gives.
#include <gtest/gtest.h>

#include <string>

#include "runner/console_record.h"
#include "runner/run_outcome.h"

namespace {

// Mode 1 appends and mode 0 replaces the record. Both add a line end when the text lacks one,
// except that empty text in mode 0 just clears, while in mode 1 it adds a blank line. Another mode
// or null text is refused, with nothing printed and the record unchanged.
TEST(ConsoleRecord, WritesKeepAndPrintLikeTheWindowsConsole)
{
    struct Write {
        int mode;
        const char* text;
        bool accepted;
        const char* printed;
        const char* kept;  // the whole record after the write
    } writes[] = {
        {1, "first", true, "first\n", "first\n"},
        {1, "a\r\nb", true, "a\nb\n", "first\na\nb\n"},
        {1, "ends\n", true, "ends\n", "first\na\nb\nends\n"},
        {0, "replaced", true, "replaced\n", "replaced\n"},
        {1, "", true, "\n", "replaced\n\n"},
        {2, "other mode", false, "", "replaced\n\n"},
        {-1, "other mode", false, "", "replaced\n\n"},
        {1, nullptr, false, "", "replaced\n\n"},
        {0, "", true, "", ""},
        {1, "lone\rcarriage", true, "lone\ncarriage\n", "lone\ncarriage\n"},
    };
    // One record lives through all rows, so each kept text builds on the row before it and the
    // rows cannot be reordered.
    ConsoleRecord record;
    for (const Write& w : writes) {
        std::string printed;
        const std::string label = std::to_string(w.mode) + " " + (w.text != nullptr ? w.text : "(null)");
        EXPECT_EQ(ApplyConsoleWrite(&record, w.mode, w.text, &printed), w.accepted) << label;
        EXPECT_EQ(printed, w.printed) << label;
        EXPECT_EQ(record.text, w.kept) << label;
    }
}

// A CR LF pair becomes one line end and so does a lone CR. In "a\r\r\nb" the first CR stands alone
// and the second belongs to the pair, which gives two.
TEST(ConsoleRecord, PlainLineEnds)
{
    struct Case {
        const char* text;
        const char* plain;
    } cases[] = {
        {"", ""},       {nullptr, ""},          {"a\r\nb", "a\nb"},   {"a\rb", "a\nb"},
        {"a\r", "a\n"}, {"a\r\r\nb", "a\n\nb"}, {"a\nb\n", "a\nb\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainLineEnds(c.text), c.plain) << (c.text != nullptr ? c.text : "(null)");
}

// A fault outranks a cancel, a cancel outranks the failures, and a failure outranks a matched
// reply.
TEST(RunOutcome, TheGravestEventGivesTheExitCode)
{
    struct Case {
        RunOutcome outcome;
        RunExitCode code;
    } cases[] = {
        {{}, runExitCompleted},
        {{.errorShown = true}, runExitFailed},
        {{.outputFailed = true}, runExitFailed},
        {{.noCommandEntry = true}, runExitFailed},
        {{.faulted = true, .noCommandEntry = true}, runExitFaulted},
        {{.cancelled = true}, runExitCancelled},
        {{.errorShown = true, .cancelled = true}, runExitCancelled},
        {{.faulted = true}, runExitFaulted},
        {{.errorShown = true, .cancelled = true, .faulted = true, .outputFailed = true}, runExitFaulted},
        {{.replyMatched = true}, runExitReplyMatched},
        {{.errorShown = true, .replyMatched = true}, runExitFailed},
        {{.cancelled = true, .replyMatched = true}, runExitCancelled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunExitCodeOf(c.outcome), c.code);
    // The numbers themselves are pinned, because an exit code reaches the caller as a bare number.
    EXPECT_EQ(runExitBadUsage, 2);
    EXPECT_EQ(runExitTimedOut, 5);
    EXPECT_EQ(runExitReplyMatched, 6);
}

}  // namespace
