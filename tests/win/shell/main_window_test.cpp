// The main window as a user meets it: title, status, controls, layout, menu help.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/host_session.h"

namespace {

// Drives one live main window with messages and checks what its controls, title and status bar
// then show. The fixture tests get their host from SetUp and lose it in TearDown, so mainWindow is
// usable only between the two; the last test stands outside the fixture and starts and closes the
// host itself. The layout tests call ChildRect before and after an action and compare the results
// in the main window's client coordinates.
RECT ChildRect(int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(mainWindow, id), &rect);
    // A RECT is laid out as two POINTs, so a count of 2 maps both corners in one call. With the
    // client area's origin at screen (100, 100), a control at (110, 140) comes out at (10, 40),
    // and moving the window does not change that.
    MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class MainWindowTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs against a
    // missing window.
    void SetUp() override { ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr); }
    void TearDown() override { CloseTestHost(); }
};

TEST_F(MainWindowTest, StartsWithBaseTitleNoDllAndDisabledInput)
{
    EXPECT_EQ(WindowTitle(), "Kalvos");
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(mainWindow, IDC_INPUT)));
    // IsWindowVisible also needs every ancestor to be visible, so this line proves that the main
    // window itself is shown.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(mainWindow, IDC_OUTPUT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(mainWindow, IDC_CONSOLE)));
    EXPECT_NE(GetMenu(mainWindow), nullptr);
}

TEST_F(MainWindowTest, ConsoleLiesExactlyOverTheOutputArea)
{
    RECT output = ChildRect(IDC_OUTPUT);
    // GetWindowRect works on hidden windows too, so the console can be measured while the output
    // area is showing.
    RECT console = ChildRect(IDC_CONSOLE);
    EXPECT_EQ(output.left, console.left);
    EXPECT_EQ(output.top, console.top);
    EXPECT_EQ(output.right, console.right);
    EXPECT_EQ(output.bottom, console.bottom);
}

TEST_F(MainWindowTest, ResizingStretchesAndMovesTheControls)
{
    RECT outputBefore = ChildRect(IDC_OUTPUT);
    RECT inputBefore = ChildRect(IDC_INPUT);
    RECT enterBefore = ChildRect(IDC_ENTER);
    // The rectangles above must be taken before this call. An output area 400 wide must become
    // 440, while an Enter button at left 350 moves to 390 and keeps its width.
    GrowMainWindow(40, 30);

    RECT output = ChildRect(IDC_OUTPUT);
    RECT console = ChildRect(IDC_CONSOLE);
    RECT input = ChildRect(IDC_INPUT);
    RECT enter = ChildRect(IDC_ENTER);
    EXPECT_EQ(output.right - output.left, outputBefore.right - outputBefore.left + 40);
    EXPECT_EQ(output.bottom - output.top, outputBefore.bottom - outputBefore.top + 30);
    EXPECT_EQ(console.right - console.left, output.right - output.left);
    EXPECT_EQ(console.bottom - console.top, output.bottom - output.top);
    EXPECT_EQ(input.right - input.left, inputBefore.right - inputBefore.left + 40);
    EXPECT_EQ(input.top, inputBefore.top + 30);
    EXPECT_EQ(enter.left, enterBefore.left + 40);
    EXPECT_EQ(enter.top, enterBefore.top + 30);
    EXPECT_EQ(enter.right - enter.left, enterBefore.right - enterBefore.left);
}

TEST_F(MainWindowTest, MinimisingAndRestoringLeavesTheLayout)
{
    RECT output = ChildRect(IDC_OUTPUT);
    RECT enter = ChildRect(IDC_ENTER);
    // Minimising reports a client size of 0 by 0. A layout computed from that would collapse the
    // controls, so sizes and positions are compared after the restore.
    ShowWindow(mainWindow, SW_MINIMIZE);
    PumpMessages();
    ShowWindow(mainWindow, SW_RESTORE);
    PumpMessages();
    RECT outputAfter = ChildRect(IDC_OUTPUT);
    RECT enterAfter = ChildRect(IDC_ENTER);
    EXPECT_EQ(outputAfter.right - outputAfter.left, output.right - output.left);
    EXPECT_EQ(outputAfter.bottom - outputAfter.top, output.bottom - output.top);
    EXPECT_EQ(enterAfter.left, enter.left);
    EXPECT_EQ(enterAfter.top, enter.top);
}

TEST_F(MainWindowTest, TrackingLimitsAreTheMinimumUntilLocked)
{
    MINMAXINFO info = {};
    // The message is sent directly, so Windows fills in no defaults. The 5000s are markers: they
    // survive if the handler leaves the maximum alone.
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageA(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, MinTrackSize().width);
    EXPECT_EQ(info.ptMinTrackSize.y, MinTrackSize().height);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
    RECT client = {};
    GetClientRect(GetDlgItem(mainWindow, IDC_OUTPUT), &client);
    // A client rectangle starts at 0, so right and bottom are the width and height, and the lock
    // asks for the size already shown. The same info is sent again with its 5000s, so the checks
    // below pass only if the handler lowers the maximum to the minimum.
    ASSERT_EQ(MainWindowFrontEnd()->lockOutputSize(client.right, client.bottom), 1);
    SendMessageA(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, MinTrackSize().width);
    EXPECT_EQ(info.ptMaxTrackSize.y, MinTrackSize().height);
    MainWindowFrontEnd()->unlockOutputSize();
    EXPECT_EQ(IsOutputSizeLocked(), 0);
}

TEST_F(MainWindowTest, MenuSelectionShowsHelpInTheStatusBar)
{
    HMENU bar = GetMenu(mainWindow);
    struct Case {
        // For a drop-down, the low word of WM_MENUSELECT is its position in the menu given by
        // lParam; for a command it is the item's id. Position 1 in the bar is therefore the second
        // drop-down.
        WPARAM wParam;
        LPARAM lParam;
        const char* help;
    } cases[] = {
        {MAKEWPARAM(0, MF_POPUP), reinterpret_cast<LPARAM>(bar),
         "Load a dll or a script. Edit a script. Exit the program."},
        {MAKEWPARAM(1, MF_POPUP), reinterpret_cast<LPARAM>(bar), "Check and modify options."},
        {MAKEWPARAM(2, MF_POPUP), reinterpret_cast<LPARAM>(bar), "Open special folders to install DLLs and shortcuts."},
        {MAKEWPARAM(IDM_EXIT, 0), reinterpret_cast<LPARAM>(GetSubMenu(bar, 0)), "Quit the program."},
        {MAKEWPARAM(IDM_OPTION_HOTKEY, 0), reinterpret_cast<LPARAM>(GetSubMenu(bar, 1)),
         "Specify the hot key for Reload."},
    };
    HWND status = GetDlgItem(mainWindow, IDC_STATUS);
    for (const Case& c : cases) {
        SendMessageA(mainWindow, WM_MENUSELECT, c.wParam, c.lParam);
        // Simple mode has its own text, apart from that of the status bar's parts, so the help can
        // cover the normal status without overwriting it.
        EXPECT_TRUE(SendMessageA(status, SB_ISSIMPLE, 0, 0)) << c.help;
        EXPECT_EQ(StatusSimpleText(), c.help);
    }
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed.
    SendMessageA(mainWindow, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_FALSE(SendMessageA(status, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
}

TEST_F(MainWindowTest, EscapeAndUnknownCommandsDoNothing)
{
    // IsDialogMessage turns Escape into this command.
    SendMessageA(mainWindow, WM_COMMAND, IDCANCEL, 0);
    SendMessageA(mainWindow, WM_COMMAND, 4242, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindow(mainWindow));
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
}

}  // namespace

// The line typed for one plug-in is never sent to the next by a stray Enter;
// a size one plug-in locked is given back when it goes.
TEST(MainWindowSessions, ANewPluginStartsWithAnEmptyInputBoxAndTheWindowsOwnSize)
{
    ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    UseFixtureLog(MakeTestFolder("fresh-input") + "fixture.log");
    // Measured before any plug-in is opened, so this is the size the window must return to.
    const RECT before = ChildRect(IDC_OUTPUT);
    OpenAsCurrentFile(FixturePath("fx_runner.dll"));
    TypeCommand("say m 20");
    // Without this check, the empty box expected after the next open would prove nothing.
    ASSERT_EQ(ControlText(IDC_INPUT), "say m 20") << "the line stays after Enter";
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    EXPECT_EQ(ControlText(IDC_INPUT), "") << "another plug-in";
    TypeCommand("size 300 200");
    RECT locked = {};
    GetClientRect(GetDlgItem(mainWindow, IDC_OUTPUT), &locked);
    ASSERT_EQ(locked.right, 300) << "the plug-in locked the size";
    // The box still holds the size command here, so the reload has both a line to clear and a lock
    // to release.
    ReloadCurrentFile();
    EXPECT_EQ(ControlText(IDC_INPUT), "") << "the same plug-in loaded again";
    const RECT after = ChildRect(IDC_OUTPUT);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    CloseTestHost();
}
