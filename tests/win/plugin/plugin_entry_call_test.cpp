// How the host calls a plug-in's entry points: with the plug-in's own float
// control words, so that a trap it unmasked at its start fires in its own
// code as a fault and never in the host's, and through a thunk that names a
// __stdcall entry point and puts the stack back.
#include <windows.h>

#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/fault_test_host.h"
#include "tests/win/support/host_session.h"

namespace {

const std::string kCaption = "Kalvos Plug-in Fault";

using PluginEntryCall = FaultTestHost;

// The host's own arithmetic: 1/0 is infinite, not a trap.
void ExpectHostMasksDivide()
{
    EXPECT_NE(_controlfp(0, 0) & _EM_ZERODIVIDE, 0u);
    volatile double zero = 0.0;
    volatile double infinite = 1.0 / zero;
    EXPECT_GT(infinite, 1.0);
}

struct UnmaskCase {
    const char* fixture;
    const char* before;  // a command before the divide, or null
};

TEST_F(PluginEntryCall, ATrapThePluginUnmaskedFiresInItsOwnLaterCallsAndNeverInTheHost)
{
    const UnmaskCase cases[] = {
        {"fx_unmask_load.dll", nullptr},    // in its load entry point
        {"fx_unmask_attach.dll", nullptr},  // in its DLL start-up
        {"fx_hang.dll", "unmask"},          // in an earlier command
    };
    const unsigned hostControl = _controlfp(0, 0);
    for (const UnmaskCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        UseFixtureLog(folder + "log.txt");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(FixturePath(c.fixture));
        ASSERT_TRUE(IsPluginLoaded());
        if (c.before != nullptr)
            TypeCommand(c.before);
        EXPECT_EQ(_controlfp(0, 0), hostControl);
        ExpectHostMasksDivide();
        TypeCommand("quiet");
        EXPECT_EQ(StatusText(), std::string("d") + (c.before != nullptr ? "2" : "1") + ": fine");
        ExpectHostMasksDivide();
        TypeCommand("div");

        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_EQ(boxes.Seen()[0].caption, kCaption);
        const std::string facts = std::string("The plug-in ") + c.fixture
                                  + " faulted in KalvosH_Command.\r\nCommand line: div\r\n"
                                    "Exception: float divide by zero (0xC000008E)\r\nAddress: "
                                  + c.fixture + "+0x";
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, facts.size()), facts) << boxes.Seen()[0].text;
        ExpectNoPlugin();
        EXPECT_EQ(_controlfp(0, 0), hostControl);
        ExpectHostMasksDivide();
    }
}

// A script's lines share one guard, and each still gets the plug-in's words
// and gives the host its own back.
TEST_F(PluginEntryCall, InAScriptATrapItUnmaskedFiresAtALaterLineAndNeverInTheHost)
{
    const unsigned hostControl = _controlfp(0, 0);
    const std::string script = folder + "unmask.kvs";
    WriteFileBytes(script, FixturePath("fx_hang.dll") + "\r\nKalvos Script Commands\r\nunmask\r\nquiet\r\ndiv\r\n"
                               "quiet\r\n");
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(script);
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    const std::string facts = "The plug-in fx_hang.dll faulted in KalvosH_Command.\r\nCommand line: div\r\n"
                              "Exception: float divide by zero (0xC000008E)\r\nAddress: fx_hang.dll+0x";
    EXPECT_EQ(boxes.Seen()[0].text.substr(0, facts.size()), facts) << boxes.Seen()[0].text;
    ExpectNoPlugin();
    EXPECT_EQ(_controlfp(0, 0), hostControl);
    ExpectHostMasksDivide();
}

TEST_F(PluginEntryCall, APluginThatUnmaskedNothingDividesAsBefore)
{
    BoxAnswerer boxes;
    OpenAsCurrentFile(FixturePath("fx_hang.dll"));
    TypeCommand("div");
    EXPECT_EQ(StatusText(), "d1: inf");
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

struct StdcallCase {
    const char* fixture;
    const char* line;  // null: the load entry point is the __stdcall one
    const char* facts;
};

TEST_F(PluginEntryCall, AStdcallEntryPointIsNamedWithTheFixAndTheHostGoesOn)
{
    const StdcallCase cases[] = {
        {"fx_stdcall.dll", "one two",
         "The plug-in fx_stdcall.dll declares KalvosH_Command as __stdcall: it took 8 bytes of arguments off the "
         "stack, which a __cdecl function leaves to its caller. The stack was put back.\r\nCommand line: one two\r\n"},
        {"fx_stdcall_load.dll", nullptr,
         "The plug-in fx_stdcall_load.dll declares KalvosH_Load as __stdcall: it took 12 bytes of arguments off the "
         "stack, which a __cdecl function leaves to its caller. The stack was put back.\r\n"},
    };
    const std::string fix =
        "Fix: define it with KALVOS_CALL (__cdecl), never WINAPI, CALLBACK, APIENTRY or __stdcall; the prototypes in "
        "kalvos_plugin.h make a mismatch a compile error. In Fortran, drop the STDCALL attribute.\r\n\r\n"
        "The call was abandoned and the plug-in is no longer called. Reload loads it again.\r\n";
    for (const StdcallCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        BoxAnswerer boxes({IDOK});
        const std::string dll = FixturePath(c.fixture);
        OpenAsCurrentFile(dll);
        if (c.line != nullptr) {
            ASSERT_EQ(StatusText(), "d0: loaded");
            TypeCommand(c.line);
        }
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_EQ(boxes.Seen()[0].caption, kCaption);
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, std::string(c.facts).size() + fix.size()), c.facts + fix)
            << boxes.Seen()[0].text;
        EXPECT_NE(ReadFileBytes(report).find(c.facts + fix.substr(0, fix.find("\r\n"))), std::string::npos)
            << ReadFileBytes(report);
        ExpectNoPlugin();
        EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "not released";
    }
    // The stack was whole: the host loads and serves the next plug-in.
    OpenAsCurrentFile(FixturePath("fx_hang.dll"));
    TypeCommand("quiet");
    EXPECT_EQ(StatusText(), "d1: fine");
}

TEST_F(PluginEntryCall, InAScriptAStdcallCommandEndsTheScriptWithItsBox)
{
    const std::string script = folder + "stdcall.kvs";
    WriteFileBytes(script, FixturePath("fx_stdcall.dll") + "\r\nKalvos Script Commands\r\none two\r\nthree\r\n");
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(script);
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    const std::string facts = "The plug-in fx_stdcall.dll declares KalvosH_Command as __stdcall: it took 8 bytes";
    EXPECT_EQ(boxes.Seen()[0].text.substr(0, facts.size()), facts) << boxes.Seen()[0].text;
    EXPECT_NE(boxes.Seen()[0].text.find("\r\nCommand line: one two\r\n"), std::string::npos) << boxes.Seen()[0].text;
    ExpectNoPlugin();
}

}  // namespace
