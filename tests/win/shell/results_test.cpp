// Results that leave the window, in the real main window: the View items and
// their check, the keys, Save Picture As and Save Console As through the
// real Save dialog answered as a user would, and the fixed-pitch console.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/services/service_tables.h"
#include "host/shell/main_keys.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/host_session.h"

namespace {

HWND Control(int id) { return GetDlgItem(mainWindow, id); }

// The state of a menu bar item as the user finds it when its drop-down opens.
UINT ItemState(UINT id)
{
    HMENU bar = GetMenu(mainWindow);
    SendMessageA(mainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, 0)), 0);
    return GetMenuState(bar, id, MF_BYCOMMAND);
}

bool Checked(UINT id) { return (ItemState(id) & MF_CHECKED) != 0; }
bool Greyed(UINT id) { return (ItemState(id) & MF_GRAYED) != 0; }

bool PictureShown() { return IsWindowVisible(Control(IDC_OUTPUT)) && !IsWindowVisible(Control(IDC_CONSOLE)); }
bool ConsoleShown() { return !IsWindowVisible(Control(IDC_OUTPUT)) && IsWindowVisible(Control(IDC_CONSOLE)); }

std::vector<SeenBox> Command(UINT id, std::vector<int> answers = {}, const std::string& name = "")
{
    BoxAnswerer answer(std::move(answers), name);
    SendMessageA(mainWindow, WM_COMMAND, id, 0);
    PumpMessages();
    return answer.Seen();
}

// A key pressed on window with the given modifiers held, as the message loop
// meets it; true when the main window took it as one of its keys.
bool PressKey(HWND window, WPARAM key, bool control, bool shift)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    MSG message = {window, WM_KEYDOWN, key, 1, GetMessageTime(), {}};
    const bool taken = TranslateMainWindowKey(&message);
    keys[VK_CONTROL] = 0;
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    PumpMessages();
    return taken;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Results : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("results-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override { CloseTestHost(); }
    std::string folder;
};

}  // namespace

// The radio pair shows either one, and its check follows whatever showed
// one last: the View items, or a plug-in through slot 50.
TEST_F(Results, ViewItemsSwapPictureAndConsoleAndTheCheckFollowsSlot50)
{
    EXPECT_TRUE(PictureShown());
    EXPECT_TRUE(Checked(IDM_VIEW_PICTURE));
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));  // slot 50 with 0 at load
    EXPECT_TRUE(ConsoleShown());
    EXPECT_TRUE(Checked(IDM_VIEW_CONSOLE));
    EXPECT_FALSE(Checked(IDM_VIEW_PICTURE));

    struct Step {
        const char* what;
        UINT command;  // 0: slot 50 instead
        int slot50;
        bool picture;
    };
    const Step steps[] = {
        {"View > Picture", IDM_VIEW_PICTURE, 0, true},
        {"View > Picture again", IDM_VIEW_PICTURE, 0, true},
        {"View > Console", IDM_VIEW_CONSOLE, 0, false},
        {"slot 50 with 1", 0, 1, true},
        {"slot 50 with 0", 0, 0, false},
    };
    for (const Step& step : steps) {
        if (step.command != 0)
            Command(step.command);
        else
            hostServiceTable.ShowCanvasOrConsole(step.slot50);
        EXPECT_EQ(PictureShown(), step.picture) << step.what;
        EXPECT_EQ(ConsoleShown(), !step.picture) << step.what;
        // The check is right before the drop-down is opened again.
        const UINT pictureState = GetMenuState(GetMenu(mainWindow), IDM_VIEW_PICTURE, MF_BYCOMMAND);
        EXPECT_EQ((pictureState & MF_CHECKED) != 0, step.picture) << step.what;
        EXPECT_EQ(Checked(IDM_VIEW_CONSOLE), !step.picture) << step.what;
    }
    // Unloading does not change which one shows.
    UnloadPlugin();
    EXPECT_TRUE(ConsoleShown());
}

TEST_F(Results, PictureItemsAreGreyedWithoutAPicture)
{
    EXPECT_TRUE(Greyed(IDM_SAVE_PICTURE));
    EXPECT_TRUE(Greyed(IDM_COPY_PICTURE));
    EXPECT_FALSE(Greyed(IDM_SAVE_CONSOLE));
    EXPECT_TRUE(Command(IDM_SAVE_PICTURE).empty()) << "no dialog opens";
    OpenAsCurrentFile(FixturePath("fx_stereo.dll"));
    EXPECT_FALSE(Greyed(IDM_SAVE_PICTURE));
    EXPECT_FALSE(Greyed(IDM_COPY_PICTURE));
    UnloadPlugin();
    EXPECT_TRUE(Greyed(IDM_SAVE_PICTURE));
}

// Keys of the main window, and the keys that edit controls keep.
TEST_F(Results, KeysCarryOutTheirCommandsAndLeaveEditKeysAlone)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    HWND input = Control(IDC_INPUT);
    HWND console = Control(IDC_CONSOLE);
    struct Key {
        const char* what;
        HWND window;
        WPARAM key;
        bool control;
        bool shift;
        bool taken;
    };
    const Key editKeys[] = {
        {"Ctrl+C in the console", console, 'C', true, false, false},
        {"Ctrl+C in the input box", input, 'C', true, false, false},
        {"Ctrl+V in the input box", input, 'V', true, false, false},
        {"Ctrl+X in the input box", input, 'X', true, false, false},
        {"Ctrl+Z in the input box", input, 'Z', true, false, false},
        {"a plain letter", input, 'S', false, false, false},
        {"Enter", input, VK_RETURN, false, false, false},
        {"Escape", input, VK_ESCAPE, false, false, false},
    };
    for (const Key& key : editKeys)
        EXPECT_EQ(PressKey(key.window, key.key, key.control, key.shift), key.taken) << key.what;

    EXPECT_TRUE(PressKey(input, '1', true, false));
    EXPECT_TRUE(PictureShown()) << "Ctrl+1";
    EXPECT_TRUE(PressKey(input, '2', true, false));
    EXPECT_TRUE(ConsoleShown()) << "Ctrl+2";

    // Ctrl+A selects all in both edits.
    SetWindowTextA(input, "a b c");
    SendMessageA(input, EM_SETSEL, 1, 1);
    EXPECT_TRUE(PressKey(input, 'A', true, false));
    DWORD start = 9, end = 9;
    SendMessageA(input, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    TypeCommand("lines 3 x");
    EXPECT_TRUE(PressKey(console, 'A', true, false));
    SendMessageA(console, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end - start, static_cast<DWORD>(GetWindowTextLengthA(console)));

    // F5 reloads: the unload empties the console, the load comes again.
    ASSERT_GT(GetWindowTextLengthA(console), 0);
    EXPECT_TRUE(PressKey(input, VK_F5, false, false));
    EXPECT_TRUE(IsPluginLoaded());
    EXPECT_EQ(GetWindowTextLengthA(console), 0) << "F5 reloaded";

    // Ctrl+Shift+S opens Save Picture As only with a picture.
    BoxAnswerer none;
    PressKey(input, 'S', true, true);
    EXPECT_TRUE(none.Seen().empty()) << DescribeBoxes(none.Seen());
}

TEST_F(Results, SaveConsoleWritesTheWholeTextWithCrLf)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 40000 row");
    TypeCommand("blank");
    TypeCommand("lines 1 end");
    std::string expected;
    for (int i = 1; i <= 40000; ++i)
        expected += "row" + std::to_string(i) + "\r\n";
    expected += "\r\nend1";

    struct Case {
        const char* what;
        std::string name;
        std::string file;
    };
    const Case cases[] = {
        {"with its extension", folder + "console.txt", folder + "console.txt"},
        {"the default extension", folder + "plain", folder + "plain.txt"},
    };
    for (const Case& c : cases) {
        std::vector<SeenBox> seen = Command(IDM_SAVE_CONSOLE, {IDOK}, c.name);
        ASSERT_EQ(seen.size(), 1u) << c.what << DescribeBoxes(seen);
        EXPECT_EQ(seen[0].caption, "Save Console As") << c.what;
        EXPECT_TRUE(ReadFileBytes(c.file) == expected) << c.what << ": " << ReadFileBytes(c.file).size() << " bytes";
        EXPECT_EQ(StatusText(), "Console text saved to " + c.file + ".") << c.what;
    }
    // An existing file: the dialog asks, Yes replaces it.
    WriteFileBytes(folder + "old.txt", "old");
    std::vector<SeenBox> seen = Command(IDM_SAVE_CONSOLE, {IDOK, IDYES}, folder + "old.txt");
    ASSERT_EQ(seen.size(), 2u) << DescribeBoxes(seen);
    EXPECT_TRUE(ReadFileBytes(folder + "old.txt") == expected);
}

TEST_F(Results, SaveConsoleToAFolderThatCannotBeWrittenSaysSoAndKeepsTheFile)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 3 row");
    WriteFileBytes(folder + "kept.txt", "kept");
    // The sibling's name is taken by a folder, so the new text cannot be written.
    const std::string sibling = folder + "kept.txt~";
    ASSERT_TRUE(CreateDirectoryA(sibling.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::vector<SeenBox> seen = Command(IDM_SAVE_CONSOLE, {IDOK, IDYES, IDOK}, folder + "kept.txt");
    ASSERT_EQ(seen.size(), 3u) << DescribeBoxes(seen);
    EXPECT_EQ(seen[2].caption, "Kalvos Error");
    EXPECT_EQ(seen[2].text.rfind("The console text failed to be saved.\r\n\r\n" + folder + "kept.txt", 0), 0u)
        << seen[2].text;
    EXPECT_EQ(ReadFileBytes(folder + "kept.txt"), "kept");
    RemoveDirectoryA(sibling.c_str());
}

TEST_F(Results, SavePictureNamesTheFileTypeAndRefusesOthers)
{
    OpenAsCurrentFile(FixturePath("fx_stereo.dll"));
    struct Case {
        const char* what;
        std::string name;
        std::string file;  // "" when nothing is written
        const char* magic;
        size_t boxes;
    };
    const Case cases[] = {
        {"png", folder + "a.png", folder + "a.png", "\x89PNG", 1},
        {"bmp", folder + "b.BMP", folder + "b.BMP", "BM", 1},
        {"no extension gets png", folder + "c", folder + "c.png", "\x89PNG", 1},
        // The dialog comes again after the box, and is cancelled here.
        {"another type is refused", folder + "d.jpg", "", "", 3},
    };
    for (const Case& c : cases) {
        std::vector<SeenBox> seen = Command(IDM_SAVE_PICTURE, {IDOK, IDOK}, c.name);
        ASSERT_EQ(seen.size(), c.boxes) << c.what << DescribeBoxes(seen);
        EXPECT_EQ(seen[0].caption, "Save Picture As") << c.what;
        if (c.file.empty()) {
            EXPECT_EQ(seen[1].text.rfind("A picture is saved as PNG (.png) or BMP (.bmp) only.", 0), 0u) << c.what;
            EXPECT_EQ(seen[2].caption, "Save Picture As") << c.what;
            EXPECT_FALSE(FileExists(c.name)) << c.what;
            continue;
        }
        EXPECT_EQ(ReadFileBytes(c.file).rfind(c.magic, 0), 0u) << c.what;
        EXPECT_EQ(StatusText(), "Picture saved to " + c.file + ".") << c.what;
    }
}

// The dialog suggests the opened file's name as a PNG; a name of another
// type is explained, and the dialog comes again with that name to correct.
TEST_F(Results, SavePictureSuggestsTheFilesNameAndComesAgainAfterAWrongType)
{
    OpenAsCurrentFile(FixturePath("fx_stereo.dll"));
    std::string suggested, shownAgain, boxText;
    DialogDriver driver({{"#32770",
                          [&](HWND dialog) {
                              suggested = FileNameShown(dialog);
                              TypeFileName(dialog, folder + "fig.jpg");
                              ClickButton(dialog, IDOK);
                          }},
                         {"#32770",
                          [&](HWND box) {
                              boxText = DialogItemText(box, 0xFFFF);
                              ClickButton(box, IDOK);
                          }},
                         {"#32770", [&](HWND dialog) {
                              shownAgain = FileNameShown(dialog);
                              TypeFileName(dialog, folder + "fig.png");
                              ClickButton(dialog, IDOK);
                          }}});
    SendMessageA(mainWindow, WM_COMMAND, IDM_SAVE_PICTURE, 0);
    PumpMessages();
    ASSERT_EQ(driver.StepsDone(), 3u);
    EXPECT_EQ(suggested, "fx_stereo.png");
    EXPECT_EQ(boxText.rfind("A picture is saved as PNG (.png) or BMP (.bmp) only.", 0), 0u) << boxText;
    EXPECT_NE(boxText.find(folder + "fig.jpg"), std::string::npos) << boxText;
    EXPECT_NE(shownAgain.find("fig.jpg"), std::string::npos) << shownAgain;
    EXPECT_EQ(ReadFileBytes(folder + "fig.png").rfind("\x89PNG", 0), 0u);
    EXPECT_FALSE(FileExists(folder + "fig.jpg"));
    EXPECT_EQ(StatusText(), "Picture saved to " + folder + "fig.png.");
}

// Columns line up: every character of the console's font is as wide as any other.
TEST_F(Results, MonospacedConsoleIsKeptAndUsesAFixedPitchFont)
{
    auto widths = [] {
        HWND console = Control(IDC_CONSOLE);
        HDC dc = GetDC(console);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(console, WM_GETFONT, 0, 0)));
        SIZE narrow = {}, wide = {};
        GetTextExtentPoint32A(dc, "iiiiiiiiii", 10, &narrow);
        GetTextExtentPoint32A(dc, "WWWWWWWWWW", 10, &wide);
        SelectObject(dc, previous);
        ReleaseDC(console, dc);
        return std::make_pair(narrow.cx, wide.cx);
    };
    EXPECT_FALSE(Checked(IDM_MONOSPACED_CONSOLE)) << "off by default";
    EXPECT_NE(widths().first, widths().second);
    Command(IDM_MONOSPACED_CONSOLE);
    EXPECT_TRUE(Checked(IDM_MONOSPACED_CONSOLE));
    EXPECT_EQ(widths().first, widths().second);
    Command(IDM_MONOSPACED_CONSOLE);
    EXPECT_FALSE(Checked(IDM_MONOSPACED_CONSOLE));
    EXPECT_NE(widths().first, widths().second);
}

TEST_F(Results, MonospacedConsoleSurvivesARestart)
{
    CloseTestHost();
    const std::string conf = folder + "conf";
    ASSERT_NE(StartTestHostWithConf("Z:\\no\\such\\file.kvs", conf), nullptr);
    Command(IDM_MONOSPACED_CONSOLE);
    CloseTestHost();
    ASSERT_NE(StartTestHostWithConf("Z:\\no\\such\\file.kvs", conf), nullptr);
    EXPECT_TRUE(Checked(IDM_MONOSPACED_CONSOLE));
}

// The scroll bar's steps move the console by a line and by a page, and stop
// at its ends.
TEST_F(Results, ConsoleScrollBarStepsMoveByLinesAndPages)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 300 row");
    HWND console = Control(IDC_CONSOLE);
    SendMessageA(console, WM_VSCROLL, SB_TOP, 0);
    auto first = [console] { return static_cast<int>(SendMessageA(console, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    ASSERT_EQ(first(), 0);
    SendMessageA(console, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int page = first();
    EXPECT_GT(page, 3) << "a page is several lines";
    struct Step {
        WPARAM code;
        int expected;
    };
    const Step steps[] = {
        {SB_LINEDOWN, page + 1}, {SB_LINEDOWN, page + 2}, {SB_LINEUP, page + 1},
        {SB_PAGEUP, 1},          {SB_LINEUP, 0},          {SB_LINEUP, 0},
    };
    for (const Step& step : steps) {
        SendMessageA(console, WM_VSCROLL, step.code, 0);
        EXPECT_EQ(first(), step.expected) << "scroll code " << step.code;
    }
    SCROLLINFO bar = {sizeof bar, SIF_POS};
    SendMessageA(console, WM_VSCROLL, SB_PAGEDOWN, 0);
    GetScrollInfo(console, SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, first()) << "the scroll bar's thumb follows";
}

namespace {

// Answers the next popup menu as a user would with the keyboard: notes its
// items, then types its letters. A thread timer runs inside the menu's loop.
struct MenuAnswer {
    std::vector<std::string> items;  // "-" for a separator, "(greyed) " before a greyed one
    std::vector<WPARAM> letters;
};

MenuAnswer* menuAnswer;

BOOL CALLBACK FindShownMenu(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32768" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The popup menu this thread's menu loop shows: another program's menu on
// the same desktop has the same class.
HWND ShownMenuOfThisThread()
{
    HWND menuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownMenu, reinterpret_cast<LPARAM>(&menuWindow));
    return menuWindow;
}

void CALLBACK AnswerMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND menuWindow = ShownMenuOfThisThread();
    if (menuWindow == nullptr)
        return;
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        if (GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION) == 0) {
            menuAnswer->items.emplace_back("-");
            continue;
        }
        const bool greyed = GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED;
        menuAnswer->items.push_back((greyed ? "(greyed) " : "") + std::string(text));
    }
    // The letter as its character: a key press would leave its character
    // behind in the queue for the next menu.
    for (WPARAM letter : menuAnswer->letters)
        PostMessageA(menuWindow, WM_CHAR, letter, 0);
}

// Right-clicks the control's middle; the menu gets the letters. An item's own
// letter chooses it wherever the pointer has put the menu's selection.
std::vector<std::string> RightClick(HWND target, std::vector<WPARAM> letters)
{
    MenuAnswer answer{{}, std::move(letters)};
    menuAnswer = &answer;
    RECT rect = {};
    GetWindowRect(target, &rect);
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SetTimer(nullptr, 0, 20, AnswerMenu);
    SendMessageA(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), point);
    PumpMessages();
    menuAnswer = nullptr;
    return answer.items;
}

}  // namespace

// Right-click menus: the output area's copies the picture to the clipboard,
// the console's clears it.
TEST_F(Results, RightClickMenusCopyThePictureAndClearTheConsole)
{
    OpenAsCurrentFile(FixturePath("fx_stereo.dll"));
    // The static control passes the click on to the main window.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    const std::vector<std::string> pictureItems = RightClick(Control(IDC_OUTPUT), {'i'});
    const std::vector<std::string> expectedPicture = {"Copy P&icture\tCtrl+Shift+C",
                                                      "Save &Picture As...\tCtrl+Shift+S"};
    EXPECT_EQ(pictureItems, expectedPicture);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP copy = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info = {};
    if (copy != nullptr)
        GetObjectA(copy, sizeof info, &info);
    CloseClipboard();
    RECT area = {};
    GetClientRect(Control(IDC_OUTPUT), &area);
    EXPECT_EQ(info.bmWidth, area.right) << "the output area as the screen shows it";
    EXPECT_EQ(info.bmHeight, area.bottom);

    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 5 row");
    ASSERT_GT(GetWindowTextLengthA(Control(IDC_CONSOLE)), 0);
    const std::vector<std::string> consoleItems = RightClick(Control(IDC_CONSOLE), {'l'});
    const std::vector<std::string> expectedConsole = {"(greyed) &Copy\tCtrl+C", "Select &All\tCtrl+A", "-",
                                                      "Save &As...", "C&lear"};
    EXPECT_EQ(consoleItems, expectedConsole) << "Copy is greyed with nothing selected";
    EXPECT_EQ(GetWindowTextLengthA(Control(IDC_CONSOLE)), 0) << "Clear empties the console";
}
