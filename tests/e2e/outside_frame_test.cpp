// The real program meets faults outside the frame around a call: a broken
// exception-frame chain, a stack overwritten above the call, a thread of the
// plug-in's own (a stack overflow there too), its window procedure and its
// timer callback. Each gets the plug-in's box, owned by the main window, and
// a crash report; Reload brings a fresh copy; Exit closes normally at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/outside_frame_cases.h"

namespace {

constexpr int kReloadCommand = 3101;

class E2EOutsideFrame : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (kalvos.info.hProcess == nullptr)
            return;
        TerminateProcess(kalvos.info.hProcess, 1);
        CloseHandle(kalvos.info.hThread);
        CloseHandle(kalvos.info.hProcess);
    }
    KalvosProcess kalvos = {};
};

TEST_F(E2EOutsideFrame, EachFaultIsThePluginsAndReloadBringsAFreshCopy)
{
    const std::string folder = CopyProgramFolder("outside-frame", {"intro.kvs"});
    ASSERT_TRUE(CopyFileA(FixturePath("fx_fault.dll").c_str(), (folder + "fx_fault.dll").c_str(), FALSE));
    kalvos = StartKalvos(folder, "\"" + folder + "fx_fault.dll\"");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1");

    const std::string report = folder + "crash.txt";
    for (const OutsideFrameCase& c : kOutsideFrameCases) {
        const std::string line = OutsideFrameLine(c);
        SCOPED_TRACE(line);
        DeleteFileA(report.c_str());
        TypeLine(kalvos.mainWindow, line.c_str());
        HWND box = WaitForBox(kalvos);
        ASSERT_NE(box, nullptr) << "no box";
        EXPECT_EQ(WindowText(box), "Kalvos Plug-in Fault");
        EXPECT_EQ(GetWindow(box, GW_OWNER), kalvos.mainWindow);
        const std::string text = BoxText(box);
        const std::string facts = OutsideFrameFacts(c);
        EXPECT_EQ(text.substr(0, facts.size()), facts) << text;
        EXPECT_NE(text.find(std::string("\r\n\r\n") + c.after + "\r\nCrash report: " + report), std::string::npos)
            << text;
        PressButton(box, IDOK);
        ASSERT_TRUE(WaitUntilGone(box));
        EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
        const std::string written = ReadFileBytes(report);
        EXPECT_NE(written.find(facts), std::string::npos) << written;
        EXPECT_NE(written.find("Lines sent since the load:\r\n" + line + "\r\n"), std::string::npos)
            << written;
        PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
        ASSERT_EQ(WaitForStatus(kalvos.mainWindow, "d0: load 1"), "d0: load 1") << "a fresh copy";
    }
    // Its own handler still handles its own fault.
    TypeLine(kalvos.mainWindow, "own");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d1: handled"), "d1: handled");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    CloseHandle(kalvos.info.hThread);
    CloseHandle(kalvos.info.hProcess);
    kalvos.info.hProcess = nullptr;
}

}  // namespace
