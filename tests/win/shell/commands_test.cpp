// The main window's own commands: Edit with the editor template, Load through
// the file dialog, the Reload hot key, Exit, and the tooltips.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/settings/hot_key.h"
#include "host/settings/settings.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"
#include "tests/support/wait_until.h"

namespace {

std::string WaitForFile(const std::string& path, DWORD timeoutMs)
{
    if (!WaitUntil([&path] { return FileWritten(path.c_str()); }, timeoutMs))
        return "(no editor started)";
    return ReadFileBytes(path);
}

class ShellCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(StartTestHost(""), nullptr); }
    void TearDown() override { CloseTestHost(); }
};

// One template and the parameters expected from it, split around the path so that the table need
// not repeat it.
struct EditCase {
    const char* editorTemplate;
    const char* before;  // editor's parameters: before, the file's path, after
    bool withPath;
    const char* after;
};

// Only the first %m becomes the path, so the second in "open %m now %m" stays as typed. "50%%%m"
// is read as %% and then %m, which gives "50%" and the path, and the unknown %q drops out.
TEST_F(ShellCommands, EditStartsTheEditorWithTheExpandedTemplate)
{
    const EditCase cases[] = {
        {"%m", "", true, ""},        {"-x %m", "-x ", true, ""},
        {"50%%%m", "50%", true, ""}, {"open %m now %m", "open ", true, " now %m"},
        {"%q%m", "", true, ""},      {"no path here", "no path here", false, ""},
    };
    std::string editorFolder = MakeTestFolder("editor");
    CopyFileA(FixturePath("recording_editor.exe").c_str(), (editorFolder + "recording_editor.exe").c_str(), FALSE);
    strcpy(CurrentSettings()->editorFolder, editorFolder.c_str());
    strcpy(CurrentSettings()->editorFile, "recording_editor.exe");
    SetCurrentFile("C:\\scripts\\", "run.kvs");
    for (const EditCase& c : cases) {
        // The file from the case before has to go, or WaitForFile would return its contents at
        // once.
        DeleteFileA((editorFolder + "editor-args.txt").c_str());
        strcpy(CurrentSettings()->editorCommandLine, c.editorTemplate);
        SendMessageA(mainWindow, WM_COMMAND, IDM_EDIT, 0);
        std::string expected = std::string(c.before) + (c.withPath ? "C:\\scripts\\run.kvs" : "") + c.after;
        EXPECT_EQ(WaitForFile(editorFolder + "editor-args.txt", 5000), expected) << c.editorTemplate;
    }
}

TEST_F(ShellCommands, EditRefusesAnExpansionThatDoesNotFit)
{
    std::string editorFolder = MakeTestFolder("editor-long");
    CopyFileA(FixturePath("recording_editor.exe").c_str(), (editorFolder + "recording_editor.exe").c_str(), FALSE);
    strcpy(CurrentSettings()->editorFolder, editorFolder.c_str());
    strcpy(CurrentSettings()->editorFile, "recording_editor.exe");
    // The template is only 203 characters long, but expanded it needs 200 for the prefix, 1 for
    // the space and 111 for the path, 312 in all.
    std::string longPrefix(200, 'x');
    strcpy(CurrentSettings()->editorCommandLine, (longPrefix + " %m").c_str());
    SetCurrentFile(("C:\\" + std::string(100, 'f') + "\\").c_str(), "run.kvs");
    SendMessageA(mainWindow, WM_COMMAND, IDM_EDIT, 0);
    // Running out of time is the pass here, so this test takes about a second and a half.
    EXPECT_EQ(WaitForFile(editorFolder + "editor-args.txt", 1500), "(no editor started)");
}

TEST_F(ShellCommands, LoadOpensTheChosenFileAndRemembersIt)
{
    std::string folder = MakeTestFolder("load");
    CopyFileA(FixturePath("fx_current.dll").c_str(), (folder + "chosen.dll").c_str(), FALSE);
    {
        // The answerer has to exist before the command is sent, because the dialog opens and is
        // answered inside SendMessage.
        BoxAnswerer answer({IDOK}, folder + "chosen.dll");
        SendMessageA(mainWindow, WM_COMMAND, IDM_LOAD, 0);
        ASSERT_EQ(answer.Seen().size(), 1u);
        EXPECT_EQ(answer.Seen()[0].caption, "File Browser");
    }
    PumpMessages();
    EXPECT_STREQ(CurrentFolder(), folder.c_str());
    EXPECT_STREQ(CurrentFileName(), "chosen.dll");
    EXPECT_TRUE(IsPluginLoaded());
    EXPECT_EQ(WindowTitle(), "Kalvos - DLL=" + folder + "chosen.dll");
}

TEST_F(ShellCommands, CancelledLoadChangesNothing)
{
    // A current file set beforehand, so that a cancel which cleared or replaced it would show.
    SetCurrentFile("C:\\before\\", "before.kvs");
    {
        BoxAnswerer answer({IDCANCEL});
        SendMessageA(mainWindow, WM_COMMAND, IDM_LOAD, 0);
        EXPECT_EQ(answer.Seen().size(), 1u);
    }
    PumpMessages();
    EXPECT_STREQ(CurrentFolder(), "C:\\before\\");
    EXPECT_STREQ(CurrentFileName(), "before.kvs");
    EXPECT_FALSE(IsPluginLoaded());
    EXPECT_EQ(WindowTitle(), "Kalvos");
}

TEST_F(ShellCommands, HotKeyFlagsBecomeModifiersWithoutTheExtendedFlag)
{
    // A combination no other test program holds.
    WORD key = MAKEWORD(VK_F7, HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_SHIFT | HOTKEYF_EXT);
    ASSERT_TRUE(RegisterReloadHotKey(mainWindow, 2, key));
    // Windows refuses a combination that is already registered, so this failure proves which
    // modifiers and key the host asked for: Ctrl, Alt, Shift and F7, with nothing left of the
    // extended flag.
    EXPECT_FALSE(RegisterHotKey(nullptr, 78, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F7)) << "held by the main window";
    EXPECT_TRUE(UnregisterHotKey(mainWindow, 2));
}

TEST_F(ShellCommands, ReloadHotKeyReloadsTheCurrentFile)
{
    std::string folder = MakeTestFolder("hotkey");
    UseFixtureLog(folder + "log.txt");
    std::string dll = FixturePath("fx_current.dll");
    std::string copy = folder + "fx.dll";
    CopyFileA(dll.c_str(), copy.c_str(), FALSE);
    SetCurrentFile(folder.c_str(), "fx.dll");
    SendMessageA(mainWindow, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'R'));
    EXPECT_EQ(FixtureLog(), "") << "the reload is posted, not run inside the hot key message";
    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\n");
    // The id in wParam is enough: an lParam that names no keys reloads as well. The plug-in is
    // loaded by now, so an Unload comes before the second Load.
    SendMessageA(mainWindow, WM_HOTKEY, 1, 0);
    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Load 0\nUnload\nLoad 0\n");
    // The environment belongs to the process, so a value left in it would reach the tests that
    // follow.
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", nullptr);
}

TEST_F(ShellCommands, ExitClosesTheWindowAfterTheCommand)
{
    SendMessageA(mainWindow, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_NE(mainWindow, nullptr) << "the close runs from the message loop";
    PumpMessages();
    EXPECT_EQ(mainWindow, nullptr);
}

// Stops at the first tooltip by returning FALSE. The out parameter is the address of FindTooltip's
// variable, which stays null when no window matches.
BOOL CALLBACK KeepTooltip(HWND window, LPARAM out)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, TOOLTIPS_CLASSA) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

// A tooltip is a popup and not a child of the main window, so it is sought among the windows of
// this thread, which is also the one that started the host.
HWND FindTooltip()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepTooltip, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The tooltip knows a tool by its owner window and id together, so both are filled in before
// asking. The size is that of the shorter, older structure, which old and new common controls
// accept.
RECT OutputToolRect(HWND tooltip)
{
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = mainWindow;
    info.uId = IDC_OUTPUT;
    SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info));
    return info.rect;
}

TEST_F(ShellCommands, TooltipsCoverTheControlsAndFollowTheLayout)
{
    HWND tooltip = FindTooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3);

    RECT before = OutputToolRect(tooltip);
    GrowMainWindow(40, 30);
    RECT after = OutputToolRect(tooltip);
    // A tool registered by rectangle does not follow its control, so these sizes grow by 40 and 30
    // only if the host hands the tooltip a new rectangle after the layout.
    EXPECT_EQ(after.right - after.left, before.right - before.left + 40);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 30);

    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = tooltip;
    // The input box's tool goes by its window handle, unlike the output area's, which goes by
    // control id.
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(mainWindow, IDC_INPUT));
    info.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(mainWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(info.lpszText, "Input Command");

    // Showing the tip puts the status bar into simple mode with a longer help text, and the pop
    // below must take it out again.
    NMHDR show = {tooltip, IDC_OUTPUT, static_cast<UINT>(TTN_SHOW)};
    SendMessageA(mainWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show));
    HWND status = GetDlgItem(mainWindow, IDC_STATUS);
    EXPECT_TRUE(SendMessageA(status, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(StatusSimpleText(), "Display the output from the dll.");
    NMHDR pop = {tooltip, IDC_OUTPUT, static_cast<UINT>(TTN_POP)};
    SendMessageA(mainWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&pop));
    EXPECT_FALSE(SendMessageA(status, SB_ISSIMPLE, 0, 0));
}

}  // namespace
