// Reload, Load, Unload and Exit that arrive while a plug-in entry point or a
// script runs (its boxes included) are held and carried out, in the order
// they came, once the run is back at the message loop. Each reaches the host
// through the message queue, as a menu click or the hot key does, and is
// dispatched inside a box that the run shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

const std::string kBreakLine = "Kalvos Script Commands\r\n";

class HeldCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        folder = FolderForThisTest("held-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        if (boxWatch != nullptr)
            UnhookWindowsHookEx(boxWatch);
        boxWatch = nullptr;
        CloseTestHost();
    }

    static void PostCommands(const std::vector<int>& commands)
    {
        for (int command : commands)
            PostMessageA(mainWindow, WM_COMMAND, command, 0);
    }

    // Posts the commands once the next top-level window of this thread (a
    // box) is made, so they are queued while the run that shows it goes on.
    static void PostCommandsWhenABoxOpens(std::vector<int> commands)
    {
        pendingCommands = std::move(commands);
        boxWatch = SetWindowsHookExA(WH_CBT, PostWhenABoxOpens, nullptr, GetCurrentThreadId());
    }
    static LRESULT CALLBACK PostWhenABoxOpens(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && !(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD)
            && boxWatch != nullptr) {
            UnhookWindowsHookEx(boxWatch);
            boxWatch = nullptr;
            PostCommands(pendingCommands);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::vector<int> pendingCommands;
    static inline HHOOK boxWatch;

    // Opens the file as File > Reload does, without running the message loop
    // afterwards, so that what the run did can be told from what came later.
    static void OpenWithoutLoop(const std::string& path)
    {
        SetCurrentPath(path.c_str());
        SendMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0);
    }

    // The fixture shows its own box inside this command's call.
    static void SendBoxCommand()
    {
        char line[] = "box";
        SendCommand(line);
    }

    // The fixture plug-in loaded and the input box holding text.
    static void LoadWithInputText(const char* text)
    {
        OpenAsCurrentFile(FixturePath("fx_current.dll"));
        SetWindowTextA(GetDlgItem(mainWindow, IDC_INPUT), text);
    }

    // A file dropped on the input box, as the shell posts it.
    static void DropOnInputBox(const char* path)
    {
        PostMessageA(GetDlgItem(mainWindow, IDC_INPUT), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({path})), 0);
    }

    // File > Load..., the dialog answered with the path.
    static void LoadWithTheDialog(const std::string& path)
    {
        BoxAnswerer answer({IDOK}, path);
        SendMessageA(mainWindow, WM_COMMAND, IDM_LOAD, 0);
        PumpMessages();
        ASSERT_EQ(answer.Seen().size(), 1u) << DescribeBoxes(answer.Seen());
    }

    std::string folder;
};

TEST_F(HeldCommands, ReloadsDuringThePauseBoxWaitForTheScriptAndCountAsOne)
{
    const std::string script = folder + "pause.kvs";
    WriteFileBytes(script, FixturePath("fx_current.dll") + "\r\n" + kBreakLine + "pause - - -\r\nquiet\r\n");
    const std::string oneRun = "Load 0\nCommand 4 [pause] [-] [-] [-]\nCommand 1 [quiet]\n";
    BoxAnswerer boxes({IDNO, IDNO, IDNO});
    // Chosen while the pause box is up, as a user can: after the run began.
    PostCommandsWhenABoxOpens({IDM_RELOAD, IDM_RELOAD});
    OpenWithoutLoop(script);
    EXPECT_EQ(FixtureLog(), oneRun) << "the script ran to its end before any reload";
    EXPECT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());

    PumpMessages();
    EXPECT_EQ(FixtureLog(), oneRun + "Unload\n" + oneRun) << "two held reloads are one";
    EXPECT_EQ(boxes.Seen().size(), 2u) << DescribeBoxes(boxes.Seen());
}

// The hot key posts its Reload, which the error box's own loop dispatches.
TEST_F(HeldCommands, HotKeyDuringAnErrorBoxReloadsAfterTheBoxIsGone)
{
    const std::string script = folder + "broken.kvs";
    WriteFileBytes(script, FixturePath("fx_current.dll") + "\r\nKalvos Script Commandos\r\nquiet\r\n");
    BoxAnswerer boxes({IDOK, IDOK, IDOK});
    PostMessageA(mainWindow, WM_HOTKEY, 1, 0);
    OpenWithoutLoop(script);
    EXPECT_EQ(FixtureLog(), "Load 0\n");
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    EXPECT_EQ(boxes.Seen()[0].text, "The break line in the script is wrong.\r\n\r\nExpected: \"Kalvos Script "
                                    "Commands\"\r\nFound: \"Kalvos Script Commandos\"");

    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\nUnload\nLoad 0\n");
    EXPECT_EQ(boxes.Seen().size(), 2u) << DescribeBoxes(boxes.Seen());
}

// Without holding, the library would be freed under the plug-in's own box.
TEST_F(HeldCommands, CommandsDuringAPluginsOwnBoxRunInTheirOrderAfterIt)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    ASSERT_TRUE(IsPluginLoaded());
    BoxAnswerer boxes({IDOK});
    PostCommands({IDM_UNLOAD, IDM_RELOAD, IDM_RELOAD});
    char line[] = "box";
    SendCommand(line);
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\n");
    EXPECT_TRUE(IsPluginLoaded());

    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\nUnload\nLoad 0\n");
    EXPECT_TRUE(IsPluginLoaded());
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    EXPECT_EQ(boxes.Seen()[0].caption, "Fixture");
}

TEST_F(HeldCommands, LoadDuringAPluginsBoxOpensTheDialogAfterIt)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    BoxAnswerer boxes({IDOK, IDOK}, FixturePath("fx_title.dll"));
    PostCommands({IDM_LOAD});
    char line[] = "box";
    SendCommand(line);
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\n");
    EXPECT_EQ(boxes.Seen().size(), 1u) << "the Load dialog waited for the plug-in: " << DescribeBoxes(boxes.Seen());

    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\nUnload\nLoad 0\n");
    EXPECT_EQ(WindowTitle(), "Kalvos - Fixture Title - DLL=" + FixturePath("fx_title.dll"));
}

TEST_F(HeldCommands, ExitAndCloseDuringAPluginsBoxCloseTheWindowAfterIt)
{
    for (UINT message : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)}) {
        SCOPED_TRACE(message == WM_CLOSE ? "WM_CLOSE" : "File > Exit");
        if (mainWindow == nullptr)
            ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
        UseFixtureLog(folder + "log.txt");
        OpenAsCurrentFile(FixturePath("fx_current.dll"));
        BoxAnswerer boxes({IDOK});
        PostMessageA(mainWindow, message, message == WM_CLOSE ? 0 : IDM_EXIT, 0);
        char line[] = "box";
        SendCommand(line);
        EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\n");
        EXPECT_NE(mainWindow, nullptr);

        PumpMessages();
        EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\nUnload\n");
        EXPECT_EQ(mainWindow, nullptr) << "the window closed";
        CloseTestHost();
    }
}

// The second recent file, chosen while the plug-in's box is up, replaces the
// plug-in once the call has returned.
TEST_F(HeldCommands, RecentFileChosenDuringAPluginsBoxOpensAfterIt)
{
    LoadWithTheDialog(FixturePath("fx_title.dll"));
    LoadWithTheDialog(FixturePath("fx_current.dll"));
    UseFixtureLog(folder + "recent-log.txt");
    BoxAnswerer boxes({IDOK});
    PostCommands({IDM_RECENT_FIRST + 1});
    SendBoxCommand();
    EXPECT_EQ(FixtureLog(), "Command 1 [box]\nBox closed\n");
    EXPECT_EQ(WindowTitle(), "Kalvos - DLL=" + FixturePath("fx_current.dll"));

    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Command 1 [box]\nBox closed\nUnload\nLoad 0\n");
    EXPECT_EQ(WindowTitle(), "Kalvos - Fixture Title - DLL=" + FixturePath("fx_title.dll"));
    EXPECT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
}

// A line sent with Enter, a drop and Unload, all inside the plug-in's box,
// wait in one queue: the line reaches the plug-in before it is unloaded, and
// the path replaces the line that Enter left selected.
TEST_F(HeldCommands, LineDropAndUnloadDuringAPluginsBoxComeInTheirOrder)
{
    LoadWithInputText("first line");
    BoxAnswerer boxes({IDOK});
    PostMessageA(mainWindow, WM_COMMAND, IDC_ENTER, 0);
    DropOnInputBox("C:\\dropped.kvs");
    PostCommands({IDM_UNLOAD});
    SendBoxCommand();
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\n");
    EXPECT_EQ(ControlText(IDC_INPUT), "first line");

    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\nCommand 2 [first] [line]\nUnload\n");
    EXPECT_EQ(ControlText(IDC_INPUT), "C:\\dropped.kvs");
    EXPECT_FALSE(IsPluginLoaded());
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
}

// A drop dispatched inside the plug-in's box waits for the call, as a typed line does.
TEST_F(HeldCommands, FileDroppedDuringAPluginsOwnBoxTypesItsPathAfterIt)
{
    LoadWithInputText("");
    BoxAnswerer boxes({IDOK});
    DropOnInputBox("C:\\dropped.kvs");
    SendBoxCommand();
    EXPECT_EQ(ControlText(IDC_INPUT), "") << "nothing typed while the call runs";
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());

    PumpMessages();
    EXPECT_EQ(ControlText(IDC_INPUT), "C:\\dropped.kvs");
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [box]\nBox closed\n");
}

}  // namespace
