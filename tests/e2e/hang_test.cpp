// The real program meets a plug-in's call that does not return: after the
// limit in "conf" a box of its own, shown while the main thread is stuck and
// before the window was ever shown, names the call and asks; No waits
// another period, Yes abandons the call as a fault would, and the program
// goes on without the plug-in; a call that returns meanwhile takes the box
// away, and a plug-in's text still comes while the box is up.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/window_search.h"
#include "tests/support/wait_until.h"

namespace {

const std::string kHangCaption = "Kalvos Plug-in Not Responding";
const std::string kFaultCaption = "Kalvos Plug-in Fault";
const std::string kBreakLine = "Kalvos Script Commands\r\n";

// The settings of the configuration file's worked example, then behind the
// marker no recent files, no switches and a hang limit of 1 s.
std::string ConfWithHangLimitOfOneSecond()
{
    const std::string fields("\x01\x00\x00\x00%m\0notepad.exe\0\x01\x00\x00\x00"
                             "C:\\WINDOWS\\\0\x01\x00\x00\x00\x64\x00\x00\x00\x50\x00\x00\x00"
                             "\xA4\x01\x00\x00\x68\x01\x00\x00\x52\x06",
                             57);
    return fields + std::string("KVx1\x00\x00\x01\x00\x00\x00", 10);
}

class E2EHang : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = CopyProgramFolder(
            TestCaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str(), {"intro.kvs"});
        ASSERT_TRUE(CopyFileA(FixturePath("fx_hang.dll").c_str(), (folder + "fx_hang.dll").c_str(), FALSE));
        WriteFileBytes(folder + "conf", ConfWithHangLimitOfOneSecond());
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", (folder + "log.txt").c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", nullptr);
        EndKalvos(kalvos);
    }

    void StartWithPlugin()
    {
        kalvos = StartKalvos(folder, "\"" + folder + "fx_hang.dll\"");
        ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
        ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1");
    }

    // The watch's box, with no owner: the main window's thread is stuck.
    HWND WaitForHangBox()
    {
        HWND box = WaitForBox(kalvos);
        if (box == nullptr)
            return nullptr;
        EXPECT_EQ(WindowText(box), kHangCaption);
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        return box;
    }

    // Yes on the watch's box, then the fault box over the main window; its text.
    std::string AbandonFrom(HWND hangBox)
    {
        PressButton(hangBox, IDYES);
        EXPECT_TRUE(WaitUntilGone(hangBox));
        HWND box = WaitForBox(kalvos);
        if (box == nullptr)
            return "(no fault box)";
        EXPECT_EQ(WindowText(box), kFaultCaption);
        EXPECT_EQ(GetWindow(box, GW_OWNER), FindProcessWindow(kalvos.info.dwProcessId, "IconDialog"));
        const std::string text = BoxText(box);
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitUntilGone(box));
        return text;
    }

    void ExpectWholeLines(const std::string& text, const std::string& lines)
    {
        EXPECT_NE(text.find(lines), std::string::npos) << text;
    }

    std::string folder;
    KalvosProcess kalvos = {};
};

// "...for 1 s.": the seconds the call had run, at least the limit.
void ExpectRunningLine(const std::string& text, const std::string& head)
{
    ASSERT_EQ(text.substr(0, head.size()), head) << text;
    const int seconds = atoi(text.c_str() + head.size());
    EXPECT_GE(seconds, 1) << text;
}

TEST_F(E2EHang, ATypedLineThatNeverReturnsIsAskedAboutWaitedForAndAbandoned)
{
    StartWithPlugin();
    TypeLine(kalvos.mainWindow, "spin  on");
    HWND box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    const std::string question = BoxText(box);
    ExpectRunningLine(question, "The plug-in fx_hang.dll has not returned from KalvosH_Command for ");
    ExpectWholeLines(question, " s.\r\nCommand line: spin  on\r\nRunning at: fx_hang.dll+0x");
    ExpectWholeLines(question, "\r\n\r\nAbandon the call? Yes abandons it: the plug-in is let go and never called "
                               "again, but locks it holds may stay held. No waits 1 s more.");

    // No: another period, then the same question again.
    PressButton(box, IDNO);
    ASSERT_TRUE(WaitUntilGone(box));
    box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    ExpectWholeLines(BoxText(box), "Command line: spin  on\r\n");

    const std::string text = AbandonFrom(box);
    ExpectRunningLine(text, "The plug-in fx_hang.dll hung in KalvosH_Command: it had not returned after ");
    const std::string facts = " s.\r\nCommand line: spin  on\r\nRunning at: fx_hang.dll+0x";
    ExpectWholeLines(text, facts);
    const std::string locks = "\r\nLocks that the plug-in held may stay held; if Kalvos misbehaves, save what you "
                              "need and restart it.\r\n\r\nThe call was abandoned and the plug-in is no longer "
                              "called. Reload loads it again.\r\n";
    ExpectWholeLines(text, locks);
    ExpectWholeLines(text, "Crash report: " + folder + "crash.txt");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos");

    const std::string report = ReadFileBytes(folder + "crash.txt");
    ExpectWholeLines(report, facts);
    ExpectWholeLines(report, "\r\nLocks that the plug-in held may stay held;");
    ExpectWholeLines(report, "Lines sent since the load:\r\nspin  on\r\n");

    // Released: Reload loads a fresh copy, and the program serves it.
    PostMessageA(kalvos.mainWindow, WM_COMMAND, 3101, 0);
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1") << "a fresh copy";
    TypeLine(kalvos.mainWindow, "quiet");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d1: fine"), "d1: fine");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    EXPECT_EQ(ReadFileBytes(folder + "log.txt"), "Load\nCommand spin\nLoad\nCommand quiet\nUnload\n");
}

TEST_F(E2EHang, AStartupScriptThatHangsIsAskedAboutBeforeTheWindowShowsAndTheWindowShowsAfter)
{
    WriteFileBytes(folder + "hang.kvs", "fx_hang.dll\r\n" + kBreakLine + "quiet\r\nspin\r\nnever sent\r\n");
    kalvos = StartKalvos(folder, "\"" + folder + "hang.kvs\"");
    HWND box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FindProcessWindow(kalvos.info.dwProcessId, "IconDialog"), nullptr) << "the window was shown";
    ExpectWholeLines(BoxText(box), "Command line: spin\r\nRunning at: fx_hang.dll+0x");

    const std::string text = AbandonFrom(box);
    ExpectRunningLine(text, "The plug-in fx_hang.dll hung in KalvosH_Command: it had not returned after ");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_TRUE(IsWindowVisible(kalvos.mainWindow));
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
    EXPECT_EQ(ReadFileBytes(folder + "log.txt"), "Load\nCommand quiet\nCommand spin\n");
    ExpectWholeLines(ReadFileBytes(folder + "crash.txt"), "Lines sent since the load:\r\nquiet\r\nspin\r\n");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST_F(E2EHang, ACallThatReturnsWhileItsBoxIsUpTakesTheBoxAway)
{
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, "kalvos-e2e-hang-release");
    ASSERT_NE(release, nullptr);
    StartWithPlugin();
    TypeLine(kalvos.mainWindow, "until kalvos-e2e-hang-release");
    HWND box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    SetEvent(release);
    EXPECT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d1: released"), "d1: released");
    TypeLine(kalvos.mainWindow, "quiet");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d2: fine"), "d2: fine");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    CloseHandle(release);
    EXPECT_EQ(GetFileAttributesA((folder + "crash.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The watch's box and the reading of the plug-in's text share a thread: a
// thread of the plug-in that writes far more than a pipe holds while the box
// is up is not held up, and its lines reach the console once the call is
// abandoned.
TEST_F(E2EHang, APluginsThreadWritesOnWhileTheBoxIsUpAndItsLinesArrive)
{
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, "kalvos-e2e-flood-go");
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, "kalvos-e2e-flood-done");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(done, nullptr);
    StartWithPlugin();
    TypeLine(kalvos.mainWindow, "flood kalvos-e2e-flood-go kalvos-e2e-flood-done");
    HWND box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    SetEvent(go);
    EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; })) << "the writes were held up";
    EXPECT_TRUE(IsWindow(box));
    const std::string text = AbandonFrom(box);
    ExpectWholeLines(text, "Command line: flood kalvos-e2e-flood-go kalvos-e2e-flood-done\r\n");
    std::string console;
    EXPECT_TRUE(WaitForConsoleInOrder(kalvos.mainWindow, "flood line 1 of the plug-in's own thread\r\n",
                                      "\r\nflood line 4000 of the plug-in's own thread", &console))
        << "the console ends: " << ConsoleEnd(console);
    EXPECT_NE(console.find("flood line 2345 of the plug-in's own thread\r\nflood line 2346 "), std::string::npos);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    CloseHandle(go);
    CloseHandle(done);
}

// Sent back while it waits inside the system, the thread gets there only when
// the wait ends: the watch offers to end the program instead.
TEST_F(E2EHang, ACallThatWaitsInsideTheSystemCanEndTheProgramWithACrashReport)
{
    StartWithPlugin();
    TypeLine(kalvos.mainWindow, "sleep");
    HWND box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    ExpectWholeLines(BoxText(box), "Command line: sleep\r\nRunning at: ");
    PressButton(box, IDYES);
    ASSERT_TRUE(WaitUntilGone(box));
    box = WaitForHangBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "The call could not be abandoned: its thread waits inside the system, where it cannot "
                            "be cut off, and goes back to the plug-in only when that wait ends.\r\n\r\nYes ends "
                            "Kalvos now and writes the crash report; No waits 1 s more.");
    PressButton(box, IDYES);
    ASSERT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(kalvos.info.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 1u);
    const std::string report = ReadFileBytes(folder + "crash.txt");
    ExpectRunningLine(report.substr(report.find("The plug-in")),
                      "The plug-in fx_hang.dll hung in KalvosH_Command: it had not returned after ");
    ExpectWholeLines(report, "\r\nCommand line: sleep\r\nRunning at: ");
    ExpectWholeLines(report, "\r\nThe call could not be abandoned, and Kalvos was ended.\r\n\r\n"
                             "Lines sent since the load:\r\nsleep\r\n");
}

}  // namespace
