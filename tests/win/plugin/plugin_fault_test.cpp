// A plug-in's bug ends its call, not the host: each kind of fault, in each
// entry point, gives the fault box and the crash report, leaves the host
// without a plug-in, and a Reload loads a fresh copy that can fault again.
#include <windows.h>

#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "host/base/front_end.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/script_runner.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/fault_test_host.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/leak_check.h"

namespace {

const std::string kCaption = "Kalvos Plug-in Fault";
// The line that separates the library's path from the commands in a script file.
const std::string kBreakLine = "Kalvos Script Commands\r\n";

// If the control did not exist, GetDlgItem would give null and this would read as disabled, so a
// true result also proves that the input box is there.
bool InputEnabled() { return IsWindowEnabled(GetDlgItem(mainWindow, IDC_INPUT)) != FALSE; }

// Gives the running program's file name without its folder: "C:\\t\\tests.exe" becomes
// "tests.exe". Faults inside a host service are reported under this name, because the host's code
// is linked into the test program. A path with no backslash is returned whole.
std::string ThisProgramName()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    return name != nullptr ? name + 1 : path;
}

class PluginFault : public FaultTestHost {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_FAULT", nullptr);
        FaultTestHost::SetUp();
    }
    void TearDown() override
    {
        FaultTestHost::TearDown();
        SetEnvironmentVariableA("KALVOS_FIXTURE_FAULT", nullptr);
    }
};

struct CommandFaultCase {
    const char* kind;
    const char* exception;  // name and code as the box shows them
    const char* module;     // null: this test program, where the services are; "": any
};

const CommandFaultCase kCommandFaultCases[] = {
        {"av", "access violation (0xC0000005)", "fx_fault.dll"},
        {"div", "integer divide by zero (0xC0000094)", "fx_fault.dll"},
        {"overflow", "integer overflow (0xC0000095)", "fx_fault.dll"},
        {"ill", "illegal instruction (0xC000001D)", "fx_fault.dll"},
        {"priv", "privileged instruction (0xC0000096)", "fx_fault.dll"},
        {"stack", "stack overflow (0xC00000FD)", "fx_fault.dll"},
        // A second overflow is caught as well: the guard page came back.
        {"stack", "stack overflow (0xC00000FD)", "fx_fault.dll"},
        {"break", "breakpoint (0x80000003)", "fx_fault.dll"},
        {"float", "float divide by zero (0xC000008E)", "fx_fault.dll"},
        // A wild pointer handed to a service faults in the host's code.
        {"service", "access violation (0xC0000005)", nullptr},
        // A reply or a pause box's text that points nowhere is read inside
        // the call, wherever the reading code lies: the plug-in's fault.
        {"reply", "access violation (0xC0000005)", ""},
        {"pause", "access violation (0xC0000005)", ""},
};

// The box's lines up to the address's module.
std::string CommandFaultFacts(const CommandFaultCase& c)
{
    const std::string module = c.module != nullptr ? c.module : ThisProgramName();
    return std::string("The plug-in fx_fault.dll faulted in KalvosH_Command.\r\n") + "Command line: fault " + c.kind
           + "\r\nException: " + c.exception + "\r\nAddress: " + module;
}

TEST_F(PluginFault, EveryKindInACommandIsNamedWithItsPlaceAndTheHostGoesOn)
{
    const std::string dll = FixturePath("fx_fault.dll");
    for (const CommandFaultCase& c : kCommandFaultCases) {
        SCOPED_TRACE(c.kind);
        UseFixtureLog(folder + "log.txt");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(dll);
        ASSERT_TRUE(IsPluginLoaded());
        EXPECT_EQ(StatusText(), "d0: load 1") << "a fresh copy after the last fault";
        TypeCommand("quiet");
        TypeCommand((std::string("fault ") + c.kind).c_str());

        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        const SeenBox& box = boxes.Seen()[0];
        EXPECT_EQ(box.caption, kCaption);
        const std::string facts = CommandFaultFacts(c);
        EXPECT_EQ(box.text.substr(0, facts.size()), facts) << box.text;
        EXPECT_NE(box.text.find("Crash report: " + report), std::string::npos) << box.text;
        ExpectNoPlugin();
        EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "the faulted copy was not released";

        const std::string written = ReadFileBytes(report);
        EXPECT_NE(written.find(facts), std::string::npos) << written;
        EXPECT_NE(written.find("Lines sent since the load:\r\nquiet\r\nfault " + std::string(c.kind) + "\r\n"),
                  std::string::npos)
            << written;

        // Never called again: not even asked to unload.
        SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
        PumpMessages();
        EXPECT_EQ(FixtureLog(), "Load\nCommand quiet\nCommand fault\n");
    }
}

TEST_F(PluginFault, AJumpToNowhereIsInNoModule)
{
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(FixturePath("fx_fault.dll"));
    TypeCommand("fault jump");
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    // The faulting address is the jump's target, 0, and no module contains it. The box then gives
    // the bare address in place of a module name and an offset.
    EXPECT_NE(boxes.Seen()[0].text.find("\r\nAddress: 0x00000000, in no module\r\n"), std::string::npos)
        << boxes.Seen()[0].text;
    ExpectNoPlugin();
}

struct EntryFaultCase {
    const char* fixture;
    const char* entry;
    // The calls the fixture logs from the load up to the check at the end of the round.
    const char* logBeforeReload;
};

TEST_F(PluginFault, LoadAndUnloadEntryPointsOfBothGenerationsAreGuarded)
{
    const EntryFaultCase cases[] = {
        {"fx_fault_load.dll", "KalvosH_Load", "Load\n"},
        {"fx_fault_start.dll", "KalvosH_Start", "Start\n"},
        {"fx_fault_unload.dll", "KalvosH_Unload", "Load\nUnload\n"},
    };
    for (const EntryFaultCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        UseFixtureLog(folder + "log.txt");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(FixturePath(c.fixture));
        // The first two fixtures fault while they are being opened and are gone by now. Only the
        // one that faults in its unload entry is still loaded and needs the request. Either way
        // one box must have appeared.
        if (IsPluginLoaded())
            SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
        PumpMessages();
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        // No "Command line:" stands between the two sentences here, because no command was running
        // when the fault came.
        const std::string head = std::string("The plug-in ") + c.fixture + " faulted in " + c.entry
                                 + ".\r\nException: access violation (0xC0000005)\r\nAddress: " + c.fixture + "+0x";
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, head.size()), head) << boxes.Seen()[0].text;
        ExpectNoPlugin();
        EXPECT_EQ(FixtureLog(), c.logBeforeReload);
    }
}

TEST_F(PluginFault, AScriptStopsAtTheFaultingLineAndHeldReloadsAreDropped)
{
    const std::string script = folder + "fault.kvs";
    // "three" stands after the faulting line so that a script that ran on would leave a trace in
    // the log.
    WriteFileBytes(script, FixturePath("fx_fault.dll") + "\r\n" + kBreakLine + "one\r\nfault av\r\nthree\r\n");
    UseFixtureLog(folder + "log.txt");
    BoxAnswerer boxes({IDOK});
    // Arrives while the script runs: held, then dropped after the fault.
    PostMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0);
    // The reload request posted above is still waiting in the queue when this starts, so it is
    // there to be met while the script runs.
    OpenAsCurrentFile(script);
    PumpMessages();
    // One "Load" shows that the held reload did not run, and the absence of "Command three" shows
    // that the script stopped at the fault.
    EXPECT_EQ(FixtureLog(), "Load\nCommand one\nCommand fault\n");
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    ExpectNoPlugin();
}

// A script's lines share one guard: each kind, at its line, still gets the
// box and report a typed line gets, and the lines after it are never sent.
TEST_F(PluginFault, EveryKindInAScriptLineEndsTheScriptWithTheBoxOfATypedLine)
{
    const std::string script = folder + "kinds.kvs";
    for (const CommandFaultCase& c : kCommandFaultCases) {
        SCOPED_TRACE(c.kind);
        UseFixtureLog(folder + "log.txt");
        WriteFileBytes(script, FixturePath("fx_fault.dll") + "\r\n" + kBreakLine + "quiet\r\nfault " + c.kind
                                   + "\r\nnever\r\n");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(script);
        PumpMessages();
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_EQ(boxes.Seen()[0].caption, kCaption);
        const std::string facts = CommandFaultFacts(c);
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, facts.size()), facts) << boxes.Seen()[0].text;
        EXPECT_NE(ReadFileBytes(report).find(facts), std::string::npos);
        ExpectNoPlugin();
        EXPECT_EQ(FixtureLog(), "Load\nCommand quiet\nCommand fault\n");
    }
    // The host goes on as before: a typed line of a fresh copy replies.
    BoxAnswerer boxes;
    OpenAsCurrentFile(FixturePath("fx_fault.dll"));
    TypeCommand("quiet");
    EXPECT_EQ(StatusText(), "d1: fine");
}

TEST_F(PluginFault, ReloadAfterAFaultLoadsAFreshCopyThatCanFaultAgain)
{
    UseFixtureLog(folder + "log.txt");
    // Two answers, for the two faults of this test: the one before the reload and the one after
    // it.
    BoxAnswerer boxes({IDOK, IDOK});
    OpenAsCurrentFile(FixturePath("fx_fault.dll"));
    TypeCommand("fault av");
    // The Reload hot key, as a user presses it after the box.
    PostMessageA(mainWindow, WM_HOTKEY, 1, 0);
    PumpMessages();
    EXPECT_TRUE(IsPluginLoaded());
    EXPECT_EQ(StatusText(), "d0: load 1");
    EXPECT_TRUE(InputEnabled());
    TypeCommand("quiet");
    // "quiet" is command 1 although a command ran before the fault: the fresh load restarts the
    // numbering.
    EXPECT_EQ(StatusText(), "d1: fine");
    TypeCommand("fault div");
    EXPECT_EQ(boxes.Seen().size(), 2u) << DescribeBoxes(boxes.Seen());
    ExpectNoPlugin();
    // No "Unload" stands between the fault and the second "Load": the reload finds no plug-in that
    // it would have to ask.
    EXPECT_EQ(FixtureLog(), "Load\nCommand fault\nLoad\nCommand quiet\nCommand fault\n");
}

// A front end whose title or box faults once, as a fault inside the guard's
// own path would: during the reset, or while the box is shown.
FrontEnd faultingFrontEnd;
// The front end that was in use before the test. The replacements below pass their calls on to it,
// so the window still changes as usual.
const FrontEnd* windowFrontEnd;
int faultsLeft;
// The operation that is to fault, "title" or "box", compared with the name each replacement passes
// to FaultOnce.
std::string faultAt;
std::vector<std::string> faultingCalls;

// Notes the call and, if it is the chosen one and a fault is still due, writes to address null.
void FaultOnce(const char* what)
{
    faultingCalls.push_back(what);
    if (faultsLeft > 0 && faultAt == what) {
        // Counted down before the write, because the write does not return. Otherwise a second
        // call of the same operation would fault again, and the test would no longer be about a
        // single extra fault.
        --faultsLeft;
        *static_cast<volatile int*>(nullptr) = 1;
    }
}

// Faults only for the title of a host with no plug-in, which is the one set during the reset. The
// title of a loaded plug-in goes straight through.
void FaultingTitle(int loaded, const char* path, int isScript)
{
    if (!loaded)
        FaultOnce("title");
    windowFrontEnd->updateTitle(loaded, path, isScript);
}

int FaultingBox(const char* text, const char* caption, UINT type)
{
    // Comes before the real box is asked for, so when this faults no box appears at all.
    FaultOnce("box");
    return windowFrontEnd->showOwnedBox(text, caption, type);
}

// Leaves a mark in the same list as the other calls, so the test can check that this notice came
// last.
void NotedFault()
{
    faultingCalls.push_back("faulted");
    windowFrontEnd->pluginFaulted();
}

TEST_F(PluginFault, AFaultInsideTheGuardsOwnPathIsContainedToo)
{
    windowFrontEnd = &CurrentFrontEnd();
    // The whole table is copied before three entries are replaced, so the other operations go
    // straight to the window's own functions.
    faultingFrontEnd = *windowFrontEnd;
    faultingFrontEnd.updateTitle = FaultingTitle;
    faultingFrontEnd.showOwnedBox = FaultingBox;
    faultingFrontEnd.pluginFaulted = NotedFault;
    const std::string dll = FixturePath("fx_fault.dll");
    for (const char* where : {"title", "box"}) {
        SCOPED_TRACE(where);
        faultingCalls.clear();
        // The plug-in is loaded with the ordinary front end. The faulting one comes in just before
        // the command, so nothing in the load can use up the one fault.
        OpenAsCurrentFile(dll);
        ASSERT_TRUE(IsPluginLoaded());
        BoxAnswerer boxes({IDOK});
        SetFrontEnd(&faultingFrontEnd);
        faultAt = where;
        faultsLeft = 1;
        TypeCommand("fault av");
        // Put back before the checks and before the next load, so that the faulting operations
        // serve this one command only.
        SetFrontEnd(windowFrontEnd);
        // Proves that the second fault really happened. Without this check the test would also
        // pass if the guard never reached the chosen operation.
        EXPECT_EQ(faultsLeft, 0);
        EXPECT_FALSE(IsPluginLoaded());
        EXPECT_EQ(faultingCalls.back(), "faulted") << "the shell still hears of the fault";
        // With "title" the reset faults and the box still follows, so one is seen. With "box" the
        // fault comes before the real box is opened, so none is.
        if (std::string(where) == "title")
            EXPECT_EQ(boxes.Seen().size(), 1u) << "the box after a reset that faulted";
        else
            EXPECT_EQ(boxes.Seen().size(), 0u) << "the box faulted before it showed" << DescribeBoxes(boxes.Seen());
    }
    // The host goes on: the next load and command work.
    OpenAsCurrentFile(dll);
    TypeCommand("quiet");
    EXPECT_EQ(StatusText(), "d1: fine");
}

TEST_F(PluginFault, FloatExceptionsAPluginUnmaskedAreMaskedAgainWhenItsCallReturns)
{
    // A mask of 0 makes _controlfp read the control word without changing it; _MCW_EM then keeps
    // just the exception bits.
    const unsigned before = _controlfp(0, 0) & _MCW_EM;
    BoxAnswerer boxes;
    OpenAsCurrentFile(FixturePath("fx_fault.dll"));
    TypeCommand("unmask");
    // Shows that the plug-in did run its own code for this line, so the comparison of the masks
    // below is not an empty one.
    EXPECT_EQ(StatusText(), "d1: unmasked");
    EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, before);
    // Volatile keeps the compiler from working out the quotient itself; the division has to run
    // under the masks that are in force now.
    volatile double zero = 0.0;
    volatile double infinite = 1.0 / zero;  // would trap with the plug-in's masks
    // With the exception masked, 1.0 / 0.0 gives positive infinity, which is greater than 1.0.
    EXPECT_GT(infinite, 1.0);
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

TEST_F(PluginFault, SaveCommandsAsScriptStillSavesTheSessionThatFaulted)
{
    // GetMenuState returns all bits set for an item it cannot find, so a missing item would also
    // read as greyed.
    auto saveItemGreyed = [] {
        return (GetMenuState(GetMenu(mainWindow), IDM_SAVE_SCRIPT, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    BoxAnswerer faultBox({IDOK});
    OpenAsCurrentFile(FixturePath("fx_fault.dll"));
    TypeCommand("first");
    TypeCommand("fault div");
    ASSERT_EQ(faultBox.Seen().size(), 1u) << DescribeBoxes(faultBox.Seen());
    ExpectNoPlugin();
    EXPECT_FALSE(saveItemGreyed());

    const std::string saved = folder + "session.kvs";
    {
        // A second answerer for the save dialog, which also gives it the file name. It ends with
        // this block, while the fault box's answerer lives on.
        BoxAnswerer dialog({IDOK}, saved);
        SendMessageA(mainWindow, WM_COMMAND, IDM_SAVE_SCRIPT, 0);
        PumpMessages();
        ASSERT_EQ(dialog.Seen().size(), 1u) << DescribeBoxes(dialog.Seen());
    }
    const std::string script = ReadFileBytes(saved);
    // The line before the marker starts with the fixture's folder, which differs between machines,
    // so only the end of the file is compared. The line that faulted is saved too.
    const std::string tail = "fx_fault.dll\r\nKalvos Script Commands\r\nfirst\r\nfault div\r\n";
    // Guards the subtraction below: for a shorter file the unsigned result would wrap round and
    // substr would throw.
    ASSERT_GE(script.size(), tail.size()) << script;
    EXPECT_EQ(script.substr(script.size() - tail.size()), tail) << script;

    // A new load starts a new session; its normal unload greys the item again.
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    PumpMessages();
    EXPECT_TRUE(saveItemGreyed());
}

// One handle or object in ten faults counts, so a leak in only one of the
// five kinds shows; memory from 4 KB a fault.
double FaultLeakMinimum(ResourceKind kind) { return kind == ResourceKind::PrivateBytes ? 4096.0 : 0.1; }

std::string LeaksOfFaults(const std::vector<const char*>& kinds)
{
    BoxAnswerer boxes(std::vector<int>(130, IDOK));
    const std::string dll = FixturePath("fx_fault.dll");
    const std::string leaks = LeaksOver(20, 100, [&](int i) {
        OpenAsCurrentFile(dll);
        TypeCommand((std::string("fault ") + kinds[i % kinds.size()]).c_str());
    }, FaultLeakMinimum);
    EXPECT_EQ(boxes.Seen().size(), 120u) << "a box for every fault";
    return leaks;
}

TEST_F(PluginFault, FaultsInARowLeaveHandlesGdiAndMemoryFlat)
{
    EXPECT_EQ(LeaksOfFaults({"av", "div", "stack", "float", "service"}), "");
    ExpectNoPlugin();
}

// The judging sees a leak of the plug-in's: an event made before each fault.
TEST_F(PluginFault, AHandleLeftBehindByEachFaultIsALeak)
{
    const std::string leaks = LeaksOfFaults({"leak"});
    EXPECT_NE(leaks.find("kernel handles leak a cycle"), std::string::npos) << leaks;
}

}  // namespace
