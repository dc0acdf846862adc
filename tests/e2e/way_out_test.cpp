// The real program meets a plug-in that would end it: each way out of a C,
// C++ and Fortran plug-in gives the fault box naming what it did with its
// runtime's last lines, the crash report, the program without the plug-in,
// and Reload brings a fresh copy; the program's own Exit still ends it. A
// plug-in's printf and Fortran print reach the console.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kReloadCommand = 3101;
constexpr int kInputBoxId = 21;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The line is typed into the input box and is also expected word for word in the fault box and the
// crash report. A null lastWords skips the check of the last lines; it does not claim that there
// are none.
struct WayOutCase {
    const char* line;
    const char* what;       // after "What happened: "
    const char* lastWords;  // a line of the box's last lines, or null
};

// A test calls Start first, since the other helpers use the folder, DLL name and process it
// stores. TearDown also runs after a failed assertion, so a program left behind by a failed step
// is ended there.
class E2EWayOut : public ::testing::Test {
protected:
    // The program started on a copy of the DLL in a program folder of its own.
    bool Start(const char* dll)
    {
        // The folder takes the running test's name, which keeps the tests of this fixture apart.
        // Without intro.kvs nothing but the DLL named on the command line can load at the start.
        folder = CopyProgramFolder(
            TestCaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str(), {"intro.kvs"});
        this->dll = dll;
        if (!CopyFileA(FixturePath(dll).c_str(), (folder + dll).c_str(), FALSE))
            return false;
        kalvos = StartKalvos(folder, "\"" + folder + dll + "\"");
        // The order matters: WaitForMainWindow stores the window that WaitForStatus then reads.
        // The status "d0: load 1" shows that the plug-in has loaded and answered.
        return WaitForMainWindow(kalvos) != nullptr && WaitForStatus(kalvos.mainWindow, "d0: load 1") == "d0: load 1";
    }
    void TearDown() override
    {
        // A null handle means that the program never started or that the test has already closed
        // it.
        if (kalvos.info.hProcess != nullptr) {
            TerminateProcess(kalvos.info.hProcess, 1);
            CloseHandle(kalvos.info.hThread);
            CloseHandle(kalvos.info.hProcess);
        }
    }

    // Each case in turn, with a Reload before the next.
    void ExpectEachEndsOnlyItsCall(const WayOutCase* cases, size_t count)
    {
        // An assertion that fails in here leaves this helper, not the test that called it, so
        // tests call it as their last step.
        for (size_t i = 0; i < count; ++i) {
            const WayOutCase& c = cases[i];
            SCOPED_TRACE(c.line);
            // Removes the previous case's report, so that the wait further down is met by the one
            // this case writes.
            DeleteFileA((folder + "crash.txt").c_str());
            TypeLine(kalvos.mainWindow, c.line);
            HWND box = WaitForBox(kalvos);
            ASSERT_NE(box, nullptr) << "no box";
            EXPECT_EQ(WindowText(box), "Kalvos Plug-in Fault");
            // The box must belong to the main window, not stand on its own.
            EXPECT_EQ(GetWindow(box, GW_OWNER), kalvos.mainWindow);
            // Read before OK is pressed, because the text goes with the box.
            const std::string text = BoxText(box);
            PressButton(box, IDOK);
            ASSERT_TRUE(WaitUntilGone(box));
            // For "exit 3" in fx_exits.dll this expects "Command line: exit 3", "What happened:
            // called exit(3)" and "Address: fx_exits.dll+0x". It stops there because the offset
            // depends on how the DLL was built, and so the comparison covers just the start of the
            // text.
            const std::string facts = "The plug-in " + dll + " tried to end Kalvos in KalvosH_Command.\r\nCommand line: "
                                      + c.line + "\r\nWhat happened: " + c.what + "\r\nAddress: " + dll + "+0x";
            EXPECT_EQ(text.substr(0, facts.size()), facts) << text;
            if (c.lastWords != nullptr)
                EXPECT_NE(text.find(std::string("Its last lines on stdout and stderr:\r\n")), std::string::npos)
                    << text;
            // The words must fill a whole line after an indent of two spaces. Words with leading
            // spaces of their own keep them, so "  what():  boom" is looked for with four spaces
            // in front.
            if (c.lastWords != nullptr)
                EXPECT_NE(text.find(std::string("\r\n  ") + c.lastWords + "\r\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Crash report: " + folder + "crash.txt"), std::string::npos) << text;

            // Waiting for this status first lets the title and the input box be checked once the
            // plug-in is out.
            EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
            EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(kalvos.mainWindow, kInputBoxId)));
            // The report can still be on its way to disk after the box has closed, so it is read
            // once it is found written.
            ASSERT_TRUE(WaitUntil([&] { return FileWritten((folder + "crash.txt").c_str()); }));
            const std::string report = ReadFileBytes(folder + "crash.txt");
            EXPECT_NE(report.find(facts), std::string::npos) << report;
            // The line must follow the heading directly. That holds for later cases too, because
            // the Reload between them starts the list again.
            EXPECT_NE(report.find(std::string("Lines sent since the load:\r\n") + c.line + "\r\n"), std::string::npos)
                << report;
            if (c.lastWords != nullptr)
                EXPECT_NE(report.find(std::string("\r\n  ") + c.lastWords + "\r\n"), std::string::npos) << report;

            PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
            // The status was "No DLL is loaded." just before, so this text cannot be left over
            // from the first load, and the count starting at 1 again shows new plug-in state.
            ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1") << "a fresh copy";
        }
        // The program's own way out still works.
        EXPECT_EQ(CloseAndWait(kalvos), 0u);
        CloseHandle(kalvos.info.hThread);
        CloseHandle(kalvos.info.hProcess);
        kalvos.info.hProcess = nullptr;
    }

    // Gives the first 4 KB of the console, enough for the short outputs; the bulk test reads the
    // whole text by another way.
    std::string ConsoleText() { return ItemText(kalvos.mainWindow, kConsoleId); }

    std::string folder;
    std::string dll;
    // Zeroed so that TearDown finds a null process handle when Start fails before the program
    // runs.
    KalvosProcess kalvos = {};
};

TEST_F(E2EWayOut, EachWayOutOfACPluginEndsOnlyTheCall)
{
    ASSERT_TRUE(Start("fx_exits.dll"));
    const WayOutCase cases[] = {
        {"abort", "aborted", "about to abort"},
        {"exit 3", "called exit(3)", "about to exit"},
        {"_exit 4", "called _exit(4)", "about to _exit"},
        {"ExitProcess 5", "called ExitProcess(5)", "about to ExitProcess"},
        {"TerminateProcess 6", "called TerminateProcess(6)", nullptr},
        {"ExitThread 7", "called ExitThread(7)", nullptr},
    };
    ExpectEachEndsOnlyItsCall(cases, std::size(cases));
}

TEST_F(E2EWayOut, AnEscapedCppExceptionIsNamedByItsTypeAndWhat)
{
    ASSERT_TRUE(Start("fx_exits_cpp.dll"));
    const WayOutCase cases[] = {
        {"throw boom", "a C++ exception escaped: std::runtime_error: boom", "  what():  boom"},
        {"throw-int", "a C++ exception escaped: int", "terminate called after throwing an instance of 'int'"},
    };
    ExpectEachEndsOnlyItsCall(cases, std::size(cases));
}

TEST_F(E2EWayOut, FortransStopErrorStopAndRuntimeErrorsEndOnlyTheCall)
{
    if (!Exists(FixturePath("fx_exits_fortran.dll")))
        GTEST_SKIP() << "built without a Fortran compiler";
    ASSERT_TRUE(Start("fx_exits_fortran.dll"));
    // Plain stop ends with exit code 0 and must still give the fault box: what counts is that the
    // program would have ended, not the code.
    const WayOutCase cases[] = {
        {"stop", "called exit(0)", "stopping"},
        {"errorstop", "called exit(1)", "ERROR STOP broken beyond repair"},
        {"bounds", "called exit(2)",
         "Fortran runtime error: Index '11' of dimension 1 of array 'values' above upper bound of 10"},
        {"open", "called exit(2)",
         "Fortran runtime error: Cannot open file 'Z:\\no\\such\\folder\\data.txt': No such file or directory"},
    };
    ExpectEachEndsOnlyItsCall(cases, std::size(cases));
}

TEST_F(E2EWayOut, PrintfAndStderrOfAPluginReachTheConsole)
{
    ASSERT_TRUE(Start("fx_exits.dll"));
    TypeLine(kalvos.mainWindow, "print hello from printf");
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d1: printed"), "d1: printed");
    // Both streams come through one pipe, each in its order, and a call's
    // stdout (flushed first after the call) before its stderr.
    std::string console;
    // The reply and the printed text arrive by separate ways, so the status seen above does not
    // mean that the console is complete, and the text is polled for.
    const bool all = WaitUntil([&] {
        console = ConsoleText();
        const size_t about = console.find("about to print\r\n");
        const size_t hello = console.find("hello from printf");
        const size_t errors = console.find("stderr: 3 words");
        // The missing cases are ruled out before the order is compared: npos is the largest
        // size_t, so "about < hello" would hold with hello missing.
        return errors != std::string::npos && about != std::string::npos && hello != std::string::npos
               && about < hello && hello < errors;
    });
    EXPECT_TRUE(all) << console;
    // A line without its end is shown when the command's run ends.
    TypeLine(kalvos.mainWindow, "partial");
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d2: printed"), "d2: printed");
    EXPECT_TRUE(WaitUntil([&] { return (console = ConsoleText()).find("no line end") != std::string::npos; }))
        << console;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    CloseHandle(kalvos.info.hThread);
    CloseHandle(kalvos.info.hProcess);
    kalvos.info.hProcess = nullptr;
}

TEST_F(E2EWayOut, AWriteFarLargerThanThePipeReachesTheConsoleWhole)
{
    ASSERT_TRUE(Start("fx_exits.dll"));
    TypeLine(kalvos.mainWindow, "bulk");
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d1: printed"), "d1: printed");
    std::string console;
    EXPECT_TRUE(WaitForConsoleInOrder(kalvos.mainWindow, "about to bulk\r\nbulk line 1\r\n", "\r\nbulk line 5000",
                                      &console))
        << "the console ends: " << ConsoleEnd(console);
    // Two neighbours from the middle, looked for as one piece, would show a gap or a broken line
    // that the two ends cannot.
    EXPECT_NE(console.find("\r\nbulk line 3210\r\nbulk line 3211\r\n"), std::string::npos);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    CloseHandle(kalvos.info.hThread);
    CloseHandle(kalvos.info.hProcess);
    kalvos.info.hProcess = nullptr;
}

TEST_F(E2EWayOut, AFortranPrintReachesTheConsoleWithItsStatement)
{
    if (!Exists(FixturePath("fx_exits_fortran.dll")))
        GTEST_SKIP() << "built without a Fortran compiler";
    ASSERT_TRUE(Start("fx_exits_fortran.dll"));
    TypeLine(kalvos.mainWindow, "print");
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d1: printed"), "d1: printed");
    std::string console;
    // The program is left running here; its process handle is still set, so TearDown ends it.
    EXPECT_TRUE(WaitUntil([&] { return (console = ConsoleText()).find("fortran says hello") != std::string::npos; }))
        << console;
}

}  // namespace
