// The plug-in lifecycle as the front end sees it, without a main window: the
// requests of load, command and unload in the order the host makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/resource_text.h"
#include "host/plugin/plugin_host.h"
#include "host/services/service_tables.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/recorded_calls.h"
#include "tests/win/support/recording_front_end.h"

namespace {

class PluginFrontEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These tests do not start the test host, so the instance handle is set here.
        SetAppInstance(GetModuleHandleA(nullptr));
        FolderForThisTest("front-end-");
        // The fixture answers its load with this text, which is why the first test expects
        // "status: d0: ready".
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", "ready");
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        // Two of the tests end with the plug-in still loaded, and a failed ASSERT can leave any of
        // them so. The test's recording front end is a local and is already gone when this unload
        // runs.
        if (IsPluginLoaded())
            UnloadPlugin();
    }
};

TEST_F(PluginFrontEnd, LoadCommandAndUnloadAskTheWindowInOrder)
{
    RecordingFrontEnd frontEnd;
    ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
    char line[] = "hello world";
    EXPECT_EQ(SendCommand(line), 1);
    ASSERT_EQ(UnloadPlugin(), 1);

    const RecordedCalls expected = Joined({
        FixtureLoadCalls(),
        {"run ended", "call: KalvosH_Command hello world",
         "numbered status: Kalvos Input 1: The Command handler is called.", "command ended", "run ended"},
        FixtureUnloadCalls(),
        {"run ended"},
    });
    EXPECT_EQ(frontEnd.calls, expected) << "seen:\n" << DescribeCalls(frontEnd.calls);
}

TEST_F(PluginFrontEnd, ArmedPauseBoxAsksWithTheRepliesCaption)
{
    RecordingFrontEnd frontEnd;
    frontEnd.pauseAnswer = IDCANCEL;
    ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
    hostServiceTable.SetPauseBox(nullptr, nullptr, "Go on?");
    frontEnd.calls.clear();
    char line[] = "reply step";
    EXPECT_EQ(SendCommand(line), 0) << "Cancel stops a script";
    EXPECT_EQ(hostServiceTable.IsPauseBoxSet(), 0) << "Cancel disarms the box";
    const RecordedCalls expected = {
        "call: KalvosH_Command reply step",
        "numbered status: Kalvos Input 1: The Command handler is called.",
        "numbered reply: d1: step",
        "pause: step / Go on?",
        "command ended",
        "run ended",
    };
    EXPECT_EQ(frontEnd.calls, expected) << "seen:\n" << DescribeCalls(frontEnd.calls);
}

TEST_F(PluginFrontEnd, OutputSizeAndConsoleAreOperationsOfTheFrontEnd)
{
    RecordingFrontEnd frontEnd;
    ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
    frontEnd.calls.clear();
    EXPECT_EQ(hostServiceTable.SetOutputSize(300, 200), 1) << "the front end's answer";
    EXPECT_EQ(hostServiceTable.FitOutputToCanvas(), 0) << "no canvas: the front end is not asked";
    CanvasBitmap* canvas = hostServiceTable.CreateCanvasBitmap(40, 30);
    ASSERT_NE(canvas, nullptr) << "a canvas needs no window";
    hostServiceTable.SelectCanvas(canvas, 0);
    EXPECT_EQ(hostServiceTable.FitOutputToCanvas(), 1);
    hostServiceTable.ShowCanvasOrConsole(0);
    EXPECT_EQ(hostServiceTable.WriteConsoleText(1, "line"), 1);
    EXPECT_EQ(hostServiceTable.GetOutputWindow(), nullptr) << "no window is handed out without one";
    EXPECT_EQ(hostServiceTable.GetConsoleControl(), nullptr);
    hostServiceTable.SelectCanvas(nullptr, 0);
    hostServiceTable.DeleteCanvasBitmap(canvas);
    const RecordedCalls expected = {
        "lock: 300x200",
        "lock: 40x30",
        "show console",
        "console 1: line",
    };
    EXPECT_EQ(frontEnd.calls, expected) << "seen:\n" << DescribeCalls(frontEnd.calls);
}

}  // namespace
