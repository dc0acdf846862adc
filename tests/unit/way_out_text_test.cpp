// What the fault box says a plug-in did when it would have ended the process:
// the function and its code, an abort, a signal, or the C++ runtime's own
// words on an escaped exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/way_out_text.h"

namespace {

const WayOutFormats kFormats = {"called %s(%d)", "aborted", "raised signal %d", "a C++ exception escaped: %s",
                                "std::terminate was called"};

using Lines = std::vector<std::string>;

TEST(WayOutText, EachWayOutIsNamedWithItsFunctionOrTheRuntimesWords)
{
    const Lines thrown = {"about to throw", "terminate called after throwing an instance of 'std::runtime_error'",
                          "  what():  boom: the file is gone"};
    struct Case {
        WayOut way;
        int value;
        Lines lines;
        const char* text;
    } cases[] = {
        {WayOut::exit, 3, {}, "called exit(3)"},
        {WayOut::quickExit, 4, {}, "called _exit(4)"},
        {WayOut::exitProcess, 5, {}, "called ExitProcess(5)"},
        {WayOut::terminateProcess, 6, {}, "called TerminateProcess(6)"},
        {WayOut::exitThread, 7, {}, "called ExitThread(7)"},
        {WayOut::terminateThread, 8, {}, "called TerminateThread(8)"},
        {WayOut::exit, 0, {"STOP"}, "called exit(0)"},
        {WayOut::abort, 0, {}, "aborted"},
        {WayOut::abort, 0, {"an abort after ordinary text"}, "aborted"},
        {WayOut::signal, 22, {}, "aborted"},
        {WayOut::signal, 15, {}, "raised signal 15"},
        {WayOut::abort, 0, thrown, "a C++ exception escaped: std::runtime_error: boom: the file is gone"},
        {WayOut::abort, 0, {"terminate called after throwing an instance of 'int'"}, "a C++ exception escaped: int"},
        {WayOut::abort, 0, {"terminate called without an active exception"}, "std::terminate was called"},
        // The runtime's words come from this call, after any of an earlier one.
        {WayOut::abort,
         0,
         {"terminate called after throwing an instance of 'int'",
          "terminate called after throwing an instance of 'std::bad_alloc'", "  what():  std::bad_alloc"},
         "a C++ exception escaped: std::bad_alloc: std::bad_alloc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(IsWayOutCode(WayOutCode(c.way)));
        EXPECT_EQ(DescribeWayOut(kFormats, WayOutCode(c.way), c.value, c.lines), c.text);
    }
}

TEST(WayOutText, NoExceptionCodeIsAWayOut)
{
    for (std::uint32_t code : {0u, 0xC0000005u, 0xE06D7363u, 0x20474343u, kWayOutCodeBase - 1,
                               WayOutCode(WayOut::terminateThread) + 1})
        EXPECT_FALSE(IsWayOutCode(code)) << std::hex << code;
}

}  // namespace
