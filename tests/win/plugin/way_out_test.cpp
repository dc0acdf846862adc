// A plug-in that would end the process ends only its call: exit, _exit,
// abort, raise, ExitProcess, TerminateProcess of the host, ExitThread or
// TerminateThread of its calling thread, C++'s std::terminate after an
// escaped exception, and the Fortran runtime's STOP, ERROR STOP and errors.
// Each gives the fault box and the crash report naming what it did, with the
// runtime's last words, leaves the host without a plug-in that is never
// called again, and the next load gets a fresh copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/services/runtime_text.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

bool InputEnabled() { return IsWindowEnabled(GetDlgItem(mainWindow, IDC_INPUT)) != FALSE; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class WayOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("way-out-");
        report = folder + "crash.txt";
        SetCrashReportPath(report.c_str());
        // stderr as kalvos-run has it: the runtimes' last words reach the box,
        // and this program's own output stays where it is.
        ASSERT_TRUE(StartRuntimeErrorsPassed());
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        CloseTestHost();
        StopRuntimeText();
        SetCrashReportPath(nullptr);
    }

    std::string folder;
    std::string report;
};

struct WayOutCase {
    const char* dll;
    const char* line;
    const char* what;       // after "What happened: "
    const char* lastWords;  // in the box's last lines, or null
};

TEST_F(WayOut, EveryWayOutEndsOnlyTheCallWithItsBoxAndReport)
{
    const WayOutCase cases[] = {
        {"fx_exits.dll", "exit 3", "called exit(3)", nullptr},
        {"fx_exits.dll", "_exit 4", "called _exit(4)", nullptr},
        {"fx_exits.dll", "abort", "aborted", nullptr},
        {"fx_exits.dll", "raise", "aborted", nullptr},
        {"fx_exits.dll", "raise-term", "raised signal 15", nullptr},
        {"fx_exits.dll", "ExitProcess 5", "called ExitProcess(5)", nullptr},
        {"fx_exits.dll", "TerminateProcess 6", "called TerminateProcess(6)", nullptr},
        {"fx_exits.dll", "ExitThread 7", "called ExitThread(7)", nullptr},
        {"fx_exits.dll", "TerminateThread 8", "called TerminateThread(8)", nullptr},
        {"fx_exits_cpp.dll", "throw boom", "a C++ exception escaped: std::runtime_error: boom", "  what():  boom"},
        {"fx_exits_cpp.dll", "throw-int", "a C++ exception escaped: int", nullptr},
        {"fx_exits_cpp.dll", "terminate", "std::terminate was called", nullptr},
        {"fx_exits_fortran.dll", "stop", "called exit(0)", nullptr},
        {"fx_exits_fortran.dll", "errorstop", "called exit(1)", "ERROR STOP broken beyond repair"},
        {"fx_exits_fortran.dll", "bounds", "called exit(2)",
         "Fortran runtime error: Index '11' of dimension 1 of array 'values' above upper bound of 10"},
        {"fx_exits_fortran.dll", "open", "called exit(2)",
         "Fortran runtime error: Cannot open file 'Z:\\no\\such\\folder\\data.txt': No such file or directory"},
    };
    const std::string script = folder + "way-out.kvs";
    for (const WayOutCase& c : cases) {
        for (bool asScript : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (asScript ? ", in a script" : ""));
            const std::string dll = FixturePath(c.dll);
            if (!Exists(dll) && std::string(c.dll) == "fx_exits_fortran.dll")
                continue;  // built without a Fortran compiler
            UseFixtureLog(folder + "log.txt");
            DeleteFileA(report.c_str());
            BoxAnswerer boxes({IDOK});
            // A script's line, under the guard its lines share, ends the script the same way.
            if (asScript) {
                WriteFileBytes(script, dll + "\r\nKalvos Script Commands\r\n" + c.line + "\r\nnever\r\n");
                OpenAsCurrentFile(script);
            } else {
                OpenAsCurrentFile(dll);
                ASSERT_TRUE(IsPluginLoaded());
                EXPECT_EQ(StatusText(), "d0: load 1") << "a fresh copy after the last way out";
                TypeCommand(c.line);
            }

            ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
            const SeenBox& box = boxes.Seen()[0];
            EXPECT_EQ(box.caption, "Kalvos Plug-in Fault");
            const std::string facts = std::string("The plug-in ") + c.dll + " tried to end Kalvos in KalvosH_Command.\r\n"
                                      + "Command line: " + c.line + "\r\nWhat happened: " + c.what;
            EXPECT_EQ(box.text.substr(0, facts.size()), facts) << box.text;
            EXPECT_NE(box.text.find(std::string("\r\nAddress: ") + c.dll + "+0x"), std::string::npos) << box.text;
            if (c.lastWords != nullptr) {
                EXPECT_NE(box.text.find("Its last lines on stdout and stderr:\r\n"), std::string::npos) << box.text;
                EXPECT_NE(box.text.find(std::string("\r\n  ") + c.lastWords), std::string::npos) << box.text;
            }
            EXPECT_NE(box.text.find("Crash report: " + report), std::string::npos) << box.text;

            EXPECT_FALSE(IsPluginLoaded());
            EXPECT_EQ(WindowTitle(), "Kalvos");
            EXPECT_EQ(StatusText(), "No DLL is loaded.");
            EXPECT_FALSE(InputEnabled());
            EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "the copy was not released";

            const std::string written = ReadFileBytes(report);
            EXPECT_NE(written.find(facts), std::string::npos) << written;
            EXPECT_NE(written.find(std::string("Lines sent since the load:\r\n") + c.line + "\r\n"), std::string::npos)
                << written;

            // Never called again: not even asked to unload.
            SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
            PumpMessages();
            const std::string word = std::string(c.line).substr(0, std::string(c.line).find(' '));
            if (std::string(c.dll) != "fx_exits_fortran.dll")
                EXPECT_EQ(FixtureLog(), "Load\nCommand " + word + "\n");
        }
    }
}

TEST_F(WayOut, ReloadAfterAWayOutLoadsAFreshCopyThatCanLeaveAgain)
{
    BoxAnswerer boxes({IDOK, IDOK});
    OpenAsCurrentFile(FixturePath("fx_exits.dll"));
    TypeCommand("exit 3");
    PostMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0);
    PumpMessages();
    ASSERT_TRUE(IsPluginLoaded());
    EXPECT_EQ(StatusText(), "d0: load 1");
    EXPECT_TRUE(InputEnabled());
    TypeCommand("fine");
    EXPECT_EQ(StatusText(), "d1: fine");
    TypeCommand("abort");
    EXPECT_EQ(boxes.Seen().size(), 2u) << DescribeBoxes(boxes.Seen());
    EXPECT_FALSE(IsPluginLoaded());
}

// The loader's own handler ends a DllMain that would end the process; the
// host goes on, as after a DllMain that faults.
TEST_F(WayOut, AWayOutOfDllMainFailsTheLoadOrEndsTheRelease)
{
    const std::string dll = FixturePath("fx_exits.dll");
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_WAY_OUT", "attach");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(dll);
        SetEnvironmentVariableA("KALVOS_FIXTURE_WAY_OUT", nullptr);
        EXPECT_FALSE(IsPluginLoaded());
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_NE(boxes.Seen()[0].text.find("Its initialisation (DllMain) tried to end Kalvos: called exit(5), at "
                                            "fx_exits.dll+0x"),
                  std::string::npos)
            << boxes.Seen()[0].text;
    }
    {
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(dll);
        ASSERT_TRUE(IsPluginLoaded()) << "a load after it works";
        EXPECT_EQ(StatusText(), "d0: load 1");
        SetEnvironmentVariableA("KALVOS_FIXTURE_WAY_OUT", "detach");
        SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
        PumpMessages();
        SetEnvironmentVariableA("KALVOS_FIXTURE_WAY_OUT", nullptr);
        EXPECT_FALSE(IsPluginLoaded());
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        const std::string head =
            "The plug-in fx_exits.dll tried to end Kalvos in DllMain.\r\nWhat happened: called exit(6)\r\n"
            "Address: fx_exits.dll+0x";
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, head.size()), head) << boxes.Seen()[0].text;
        EXPECT_EQ(StatusText(), "No DLL is loaded.");
    }
}

TEST_F(WayOut, ThreadsOfThePluginsOwnStillEndThemselves)
{
    BoxAnswerer boxes;
    OpenAsCurrentFile(FixturePath("fx_exits.dll"));
    TypeCommand("own-thread 9");
    EXPECT_EQ(StatusText(), "d1: thread ended with 9");
    TypeCommand("fine");
    EXPECT_EQ(StatusText(), "d2: fine");
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

}  // namespace
