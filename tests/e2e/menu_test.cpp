// The menu bar of the real program, opened from the keyboard, and the
// tooltip of its output area under the mouse.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kStatusBarId = 10;
constexpr int kOutputAreaId = 20;
constexpr int kManualCommand = 3400;
constexpr int kAboutCommand = 3401;
constexpr int kAboutWebButton = 8000;

std::string WaitForSimpleText(const KalvosProcess& kalvos, const std::string& wanted)
{
    HWND status = GetDlgItem(kalvos.mainWindow, kStatusBarId);
    std::string shown;
    WaitUntil([&] { return SendMessageA(status, SB_ISSIMPLE, 0, 0) && (shown = StatusSimpleText(kalvos)) == wanted; });
    return shown;
}

// A copy of the program started without a file, its main window in front;
// null when the window did not come.
HWND StartInFront(KalvosProcess* kalvos, const char* name)
{
    *kalvos = StartKalvos(CopyProgramFolder(name, {"intro.kvs"}), "");
    HWND window = WaitForMainWindow(*kalvos);
    if (window != nullptr)
        SetForegroundWindow(window);
    return window;
}

TEST(E2EMenu, DropDownAndItemHelpShowInTheStatusBar)
{
    KalvosProcess kalvos;
    HWND window = StartInFront(&kalvos, "menu");
    ASSERT_NE(window, nullptr);
    // F10 alone: the menu bar is entered with its first drop-down marked.
    PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_EQ(WaitForSimpleText(kalvos, "Load a dll or a script. Edit a script. Exit the program."),
              "Load a dll or a script. Edit a script. Exit the program.");
    PostMessageA(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(WaitForSimpleText(kalvos, "Check and modify options."), "Check and modify options.");
    // Down opens the drop-down on its first item.
    PostMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(WaitForSimpleText(kalvos, "Specify the editor for files."), "Specify the editor for files.");
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    HWND status = GetDlgItem(window, kStatusBarId);
    WaitUntil([status] { return !SendMessageA(status, SB_ISSIMPLE, 0, 0); });
    EXPECT_FALSE(SendMessageA(status, SB_ISSIMPLE, 0, 0)) << "closing the menu shows the normal text again";
    EXPECT_EQ(ItemText(window, kStatusBarId), "No DLL is loaded.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// What the system cannot open is named in a box, so the user can go there.
TEST(E2EMenu, ManualThatCannotBeOpenedIsNamed)
{
    std::string folder = CopyProgramFolder("no-manual", {"intro.kvs", "manual.htm"});
    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kManualCommand, 0);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "The system could not open this file or folder.\r\n\r\n" + folder + "manual.htm");
    PressButton(box, IDOK);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// A folder in the shortcut's place beside the program: the About box's web
// button names the address instead of doing nothing, and the box stays.
TEST(E2EMenu, AboutWebButtonThatCannotOpenNamesTheAddress)
{
    std::string folder = CopyProgramFolder("about-web-blocked", {"intro.kvs"});
    ASSERT_TRUE(CreateDirectoryA((folder + "about.url").c_str(), nullptr));
    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kAboutCommand, 0);
    HWND about = WaitForDialog(kalvos);
    ASSERT_NE(about, nullptr);
    const std::string address = ItemText(about, kAboutWebButton);
    ASSERT_FALSE(address.empty());
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(kAboutWebButton, BN_CLICKED), 0);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "The web page could not be opened.\r\n\r\n" + address);
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr);
    EXPECT_TRUE(IsWindowVisible(about)) << "the About box stays";
    PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// The output area's tool lies on the main window, whose mouse messages the
// message loop relays: with the mouse resting over the area its tip comes,
// and the status bar shows the long help.
TEST(E2ETooltip, OutputAreaTipShowsWhileTheMouseRestsOverIt)
{
    KalvosProcess kalvos;
    HWND window = StartInFront(&kalvos, "tooltip");
    ASSERT_NE(window, nullptr);
    RECT output = {};
    GetWindowRect(GetDlgItem(window, kOutputAreaId), &output);
    const POINT middle = {(output.left + output.right) / 2, (output.top + output.bottom) / 2};
    SetCursorPos(middle.x, middle.y);
    SetCursorPos(middle.x + 1, middle.y + 1);
    EXPECT_EQ(WaitForSimpleText(kalvos, "Display the output from the dll."), "Display the output from the dll.");
    SetCursorPos(0, 0);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
