// The real program meets a plug-in's bug: the fault box names the DLL, the
// command and the place, the program goes on without the plug-in, Reload
// brings a fresh copy, and a fault outside any plug-in call leaves a crash
// report and a minidump that its last box names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kReloadCommand = 3101;

std::string BoxCaption(HWND box) { return WindowText(box); }

// Gives 0 when the file cannot be found, so a missing minidump fails the size check as well. Only
// the low 32 bits of the size are returned, which is exact for files below 4 GB.
DWORD FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

class E2EFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name comes from the running test's name, so neither test reads a crash.txt
        // that the other left.
        folder = CopyProgramFolder(
            TestCaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str(), {"intro.kvs"});
        ASSERT_TRUE(CopyFileA(FixturePath("fx_fault.dll").c_str(), (folder + "fx_fault.dll").c_str(), FALSE));
        kalvos = StartKalvos(folder, "\"" + folder + "fx_fault.dll\"");
        ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
        // Once this reply is there the plug-in is loaded, and the first line a test types gets the
        // number 1. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1");
    }
    void TearDown() override
    {
        EndKalvos(kalvos);
    }

    // Types the line and answers the box it brings; returns the box's text.
    std::string FaultWith(const char* line, const char* wantedCaption)
    {
        TypeLine(kalvos.mainWindow, line);
        HWND box = WaitForBox(kalvos);
        // The ASSERT macros cannot be used in a function that returns a value. This text fails the
        // caller's comparisons instead and is printed with them.
        if (box == nullptr)
            return "(no box)";
        EXPECT_EQ(BoxCaption(box), wantedCaption);
        // A plug-in's fault box must belong to the main window, which lives on after it; the box
        // with the other caption must have no owner.
        EXPECT_EQ(GetWindow(box, GW_OWNER),
                  std::string(wantedCaption) == "Kalvos Plug-in Fault" ? kalvos.mainWindow : nullptr);
        std::string text = BoxText(box);
        PressButton(box, IDOK);
        return text;
    }

    std::string folder;
    KalvosProcess kalvos = {};
};

TEST_F(E2EFault, ACommandsFaultIsNamedAndAReloadRunsAFreshCopyThatCanFaultAgain)
{
    TypeLine(kalvos.mainWindow, "first");
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d1: fine"), "d1: fine");
    const std::string text = FaultWith("fault av", "Kalvos Plug-in Fault");
    // Ends at "+0x" because the offset behind it depends on how the DLL was built; comparing only
    // the prefix leaves the offset out.
    const std::string facts = "The plug-in fx_fault.dll faulted in KalvosH_Command.\r\nCommand line: fault av\r\n"
                              "Exception: access violation (0xC0000005)\r\nAddress: fx_fault.dll+0x";
    EXPECT_EQ(text.substr(0, facts.size()), facts) << text;
    EXPECT_NE(text.find("Crash report: " + folder + "crash.txt"), std::string::npos) << text;
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(kalvos.mainWindow, 21)));

    const std::string report = ReadFileBytes(folder + "crash.txt");
    EXPECT_NE(report.find(facts), std::string::npos) << report;
    // The line that faulted is listed too, last, although its call never returned.
    EXPECT_NE(report.find("Lines sent since the load:\r\nfirst\r\nfault av\r\n"), std::string::npos) << report;

    PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
    // The status was "No DLL is loaded." just before, so the text left from SetUp cannot satisfy
    // this wait.
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1") << "a fresh copy";
    const std::string again = FaultWith("fault stack", "Kalvos Plug-in Fault");
    EXPECT_NE(again.find("Exception: stack overflow (0xC00000FD)"), std::string::npos) << again;
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    // The process has ended, so its handles are closed here. Clearing hProcess keeps a closed
    // handle from reaching EndKalvos in TearDown.
    CloseHandle(kalvos.info.hThread);
    CloseHandle(kalvos.info.hProcess);
    kalvos.info.hProcess = nullptr;
}

TEST_F(E2EFault, AFaultOutsideAnyPluginCallLeavesAReportAndAMinidump)
{
    // A thread that the plug-in starts in the host's own code.
    const std::string text = FaultWith("fault host-thread", "Kalvos Error");
    const std::string head = "Kalvos itself faulted and must close.\r\n"
                             "Exception: access violation (0xC0000005)\r\nAddress: Kalvos.exe+0x";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_NE(text.find("Crash report: " + folder + "crash.txt\r\nMinidump: " + folder + "crash.dmp"),
              std::string::npos)
        << text;
    // This wait must come before the exit code is read: for a running process GetExitCodeProcess
    // gives STILL_ACTIVE, 259, which would pass the nonzero check below.
    ASSERT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0) << "the program went on";
    DWORD exitCode = 0;
    GetExitCodeProcess(kalvos.info.hProcess, &exitCode);
    EXPECT_NE(exitCode, 0u);
    const std::string report = ReadFileBytes(folder + "crash.txt");
    EXPECT_NE(report.find(head), std::string::npos) << report;
    EXPECT_NE(report.find("Lines sent since the load:\r\nfault host-thread\r\n"), std::string::npos) << report;
    EXPECT_GT(FileSize(folder + "crash.dmp"), 1000u);
}

}  // namespace
