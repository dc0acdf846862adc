// The Editors, SelectHotKey and About dialogs, opened from the main window's
// menu commands and worked as a user would.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/resources/resource.h"
#include "host/shell/about_texts.h"
#include "host/settings/settings.h"
#include "host/settings/web_shortcut.h"
#include "host/shell/main_window.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/host_session.h"
#include "tests/support/wait_until.h"

namespace {

// Opens the dialogs by sending menu commands to the real main window and plays the user with a
// list of steps. A modal dialog keeps SendMessage from returning, so RunCommand builds the
// DialogDriver first and the steps run while the command is still busy. Steps copy what the
// controls show into variables of the test, because the controls are gone once the dialog has
// closed. The tests then compare those copies, and the live settings behind CurrentSettings, with
// what they expect.
class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr); }
    void TearDown() override { CloseTestHost(); }

    // Runs a menu command with the driver working the dialog it opens.
    std::size_t RunCommand(int commandId, std::vector<DialogStep> steps)
    {
        // Counted before the move below, which hands the steps over to the driver.
        const std::size_t wanted = steps.size();
        DialogDriver driver(std::move(steps));
        SendMessageA(mainWindow, WM_COMMAND, commandId, 0);
        PumpMessages();
        EXPECT_FALSE(driver.GaveUp()) << "no window came for step " << driver.StepsDone() + 1;
        EXPECT_EQ(driver.StepsDone(), wanted) << "the dialog closed before every step ran";
        return driver.StepsDone();
    }
};

// A step names the class of the window it waits for. The host's own dialogs use "IconDialog"; the
// file browser is a standard Windows dialog, whose class is "#32770".
DialogStep OnDialog(std::function<void(HWND)> act) { return {"IconDialog", std::move(act)}; }
DialogStep OnFileDialog(std::function<void(HWND)> act) { return {"#32770", std::move(act)}; }

// The driver itself: a step whose window never comes cancels what is open,
// so the command returns and the test fails instead of hanging.
TEST_F(OptionDialogs, DriverWithoutItsWindowCancelsTheDialog)
{
    bool ran = false;
    // The command opens the Editors dialog, but the step waits for a class that it does not have.
    // Reaching the checks at all shows that the dialog was closed and SendMessage returned.
    DialogDriver driver({{"NoSuchDialog", [&](HWND) { ran = true; }}}, 200);
    SendMessageA(mainWindow, WM_COMMAND, IDM_OPTION_EDITOR, 0);
    PumpMessages();
    EXPECT_TRUE(driver.GaveUp());
    EXPECT_FALSE(ran);
    EXPECT_EQ(driver.StepsDone(), 0u);
}

// How a user ends a dialog without OK.
using CancelWay = void (*)(HWND);
void CancelButton(HWND dialog) { ClickButton(dialog, IDCANCEL); }
// In the same order as cancelWayNames, which labels the failures. The loops over the ways count to
// 3, so a way added here needs a name there and a higher count in those loops.
const CancelWay cancelWays[] = {CancelButton, PressEscape, ClickCloseBox};
const char* const cancelWayNames[] = {"Cancel", "Escape", "close box"};

std::string DefaultEditorPath()
{
    char windows[MAX_PATH] = "";
    // The folder comes back without a closing backslash, as in C:\WINDOWS, so one is put before
    // the file name.
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\notepad.exe";
}

TEST_F(OptionDialogs, EditorDialogShowsTheDefaults)
{
    std::string caption, path, commandLine;
    RunCommand(IDM_OPTION_EDITOR, {OnDialog([&](HWND dialog) {
                   caption = WindowCaption(dialog);
                   path = DialogItemText(dialog, IDC_EDITOR_PATH);
                   commandLine = DialogItemText(dialog, IDC_EDITOR_COMMAND_LINE);
                   ClickButton(dialog, IDCANCEL);
               })});
    EXPECT_EQ(caption, "Editor Selection");
    EXPECT_EQ(path, DefaultEditorPath());
    EXPECT_EQ(commandLine, "%m");
}

// OK stores the command line as typed, even empty; a path typed into the
// Application box is not read.
TEST_F(OptionDialogs, EditorOkStoresTheCommandLineButNotATypedPath)
{
    // A copy, because CurrentSettings points at the live settings, which OK changes.
    const HostSettings before = *CurrentSettings();
    RunCommand(IDM_OPTION_EDITOR, {OnDialog([](HWND dialog) {
                   SetDlgItemTextA(dialog, IDC_EDITOR_PATH, "C:\\typed\\editor.exe");
                   SetDlgItemTextA(dialog, IDC_EDITOR_COMMAND_LINE, "");
                   ClickButton(dialog, IDOK);
               })});
    EXPECT_STREQ(CurrentSettings()->editorCommandLine, "");
    EXPECT_STREQ(CurrentSettings()->editorFolder, before.editorFolder);
    EXPECT_STREQ(CurrentSettings()->editorFile, before.editorFile);
}

TEST_F(OptionDialogs, EditorCancelInEveryWayKeepsTheSettings)
{
    const HostSettings before = *CurrentSettings();
    for (int way = 0; way < 3; ++way) {
        RunCommand(IDM_OPTION_EDITOR, {OnDialog([way](HWND dialog) {
                       // Changes the text before cancelling, so a way that stored it would fail
                       // the comparison under its own name.
                       SetDlgItemTextA(dialog, IDC_EDITOR_COMMAND_LINE, "changed %m");
                       cancelWays[way](dialog);
                   })});
        EXPECT_STREQ(CurrentSettings()->editorCommandLine, before.editorCommandLine) << cancelWayNames[way];
        EXPECT_STREQ(CurrentSettings()->editorFile, before.editorFile) << cancelWayNames[way];
    }
}

// The editor changes when a file was chosen and the dialog then ended with OK, whereas the filter
// index needs just the chosen file. "Chosen, then Cancel" therefore expects the old editor
// together with index 2.
struct BrowseCase {
    const char* name;
    bool chooseInBrowser;  // else the browser is cancelled
    int endButton;         // of the Editors dialog
    bool editorChanged;
    int filterIndex;  // afterwards
};

// The browser opens on the working name and shows the chosen file at once;
// OK keeps the choice, Cancel drops it but keeps the file type chosen.
TEST_F(OptionDialogs, EditorBrowseChoosesTheProgramAndItsFileType)
{
    const BrowseCase cases[] = {
        {"chosen, then OK", true, IDOK, true, 2},
        {"chosen, then Cancel", true, IDCANCEL, false, 2},
        {"browser cancelled, then OK", false, IDOK, false, 1},
    };
    // The folder path ends in a backslash: names are appended to it directly, and editorFolder
    // must hold it in exactly that form. The space in the file name has to survive in editorFile.
    std::string folder = MakeTestFolder("editor-browse");
    CopyFileA(FixturePath("recording_editor.exe").c_str(), (folder + "my editor.exe").c_str(), FALSE);
    const HostSettings defaults = *CurrentSettings();
    // The defaults are put back for each case, because the first one leaves another editor and
    // filter index 2 behind.
    for (const BrowseCase& c : cases) {
        *CurrentSettings() = defaults;
        std::string browserCaption, presetName, shownAfter;
        // Steps run in order, one window at a time: the Editors dialog opens the browser, the
        // browser is worked and closed, and the last step returns to the Editors dialog
        // underneath.
        RunCommand(IDM_OPTION_EDITOR, {OnDialog([](HWND dialog) { ClickButton(dialog, IDC_EDITOR_BROWSE); }),
                                       OnFileDialog([&](HWND browser) {
                                           browserCaption = WindowCaption(browser);
                                           presetName = FileNameShown(browser);
                                           // Counted from zero, so type 1 becomes filter index 2
                                           // in the settings. The cancelled case switches it as
                                           // well, and there the index must stay 1.
                                           ChooseFileType(browser, 1);
                                           TypeFileName(browser, folder + "my editor.exe");
                                           ClickButton(browser, c.chooseInBrowser ? IDOK : IDCANCEL);
                                       }),
                                       OnDialog([&](HWND dialog) {
                                           // Read before the end button is clicked, so the chosen
                                           // path must show even in the case that then cancels.
                                           shownAfter = DialogItemText(dialog, IDC_EDITOR_PATH);
                                           ClickButton(dialog, c.endButton);
                                       })});
        EXPECT_EQ(browserCaption, "Browser for Editors") << c.name;
        EXPECT_EQ(presetName, "notepad.exe") << c.name;
        EXPECT_EQ(shownAfter, c.chooseInBrowser ? folder + "my editor.exe" : DefaultEditorPath()) << c.name;
        EXPECT_STREQ(CurrentSettings()->editorFolder, c.editorChanged ? folder.c_str() : defaults.editorFolder)
            << c.name;
        EXPECT_STREQ(CurrentSettings()->editorFile, c.editorChanged ? "my editor.exe" : "notepad.exe") << c.name;
        EXPECT_STREQ(CurrentSettings()->editorCommandLine, "%m") << c.name;
        EXPECT_EQ(CurrentSettings()->editorFilterIndex, c.filterIndex) << c.name;
    }
}

// What the hot key control shows when the dialog opens.
WORD ShownHotKey(HWND dialog) { return LOWORD(SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_GETHOTKEY, 0, 0)); }

// Whether another registration of the combination is refused, because the
// main window holds it.
bool IsHeld(UINT modifiers, UINT key)
{
    // Windows refuses a combination that is already registered, whoever holds it. If the attempt
    // succeeds the combination was free, and it is released at once so that the probe does not
    // hold it itself.
    if (RegisterHotKey(nullptr, 0x7E57, modifiers, key)) {
        UnregisterHotKey(nullptr, 0x7E57);
        return false;
    }
    return true;
}

TEST_F(OptionDialogs, HotKeyDialogShowsCtrlAltRAndOkKeepsIt)
{
    std::string caption;
    WORD shown = 0;
    RunCommand(IDM_OPTION_HOTKEY, {OnDialog([&](HWND dialog) {
                   caption = WindowCaption(dialog);
                   shown = ShownHotKey(dialog);
                   ClickButton(dialog, IDOK);
               })});
    EXPECT_EQ(caption, "Hot Key Selection");
    // The low byte is the key, 0x52 for R, and the high byte the modifiers, Ctrl 2 + Alt 4 = 6.
    EXPECT_EQ(shown, 0x0652);
    EXPECT_EQ(CurrentSettings()->hotKey, 0x0652);
}

// The control and RegisterHotKey number their modifiers differently: Shift is 1 in the control but
// 4 for the registration, and Alt is 4 and 1. A row therefore spells out heldModifiers and does
// not derive them from the high byte of the value set.
struct HotKeyCase {
    const char* name;
    WORD set;  // put into the control
    int button;
    WORD stored;  // hotKey afterwards
    UINT heldModifiers;
    UINT heldKey;  // 0: nothing new is registered
};

// Combinations that no other test program holds.
const WORD ctrlShiftF9 = MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
// The high byte is Alt 4 + Shift 1 + extended 8 = 0x0D. For RegisterHotKey the 8 would mean the
// Windows key, so the flag has to be dropped before the key is registered.
const WORD altShiftPageDownExtended = MAKEWORD(VK_NEXT, HOTKEYF_ALT | HOTKEYF_SHIFT | HOTKEYF_EXT);

TEST_F(OptionDialogs, HotKeyDialogResultBecomesTheRegisteredKey)
{
    // The first row shows that an empty control is not stored: OK with 0 keeps 0x0652.
    const HotKeyCase cases[] = {
        {"cleared, OK", 0, IDOK, 0x0652, 0, 0},
        {"new key, Cancel", ctrlShiftF9, IDCANCEL, 0x0652, 0, 0},
        {"new key, OK", ctrlShiftF9, IDOK, ctrlShiftF9, MOD_CONTROL | MOD_SHIFT, VK_F9},
        {"extended key, OK", altShiftPageDownExtended, IDOK, altShiftPageDownExtended, MOD_ALT | MOD_SHIFT, VK_NEXT},
    };
    for (const HotKeyCase& c : cases) {
        CurrentSettings()->hotKey = 0x0652;
        // If another program held the combination, IsHeld would be true after the dialog even
        // though the main window had registered nothing.
        if (c.heldKey != 0)
            ASSERT_FALSE(IsHeld(c.heldModifiers, c.heldKey)) << c.name << ": free before";
        RunCommand(IDM_OPTION_HOTKEY, {OnDialog([&](HWND dialog) {
                       SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_SETHOTKEY, c.set, 0);
                       ClickButton(dialog, c.button);
                   })});
        EXPECT_EQ(CurrentSettings()->hotKey, c.stored) << c.name;
        if (c.heldKey != 0) {
            EXPECT_TRUE(IsHeld(c.heldModifiers, c.heldKey)) << c.name << ": registered without the extended flag";
            // Windows releases a hot key by the window and id it was registered with, here the
            // main window and 1. Without this the combination would stay held after its case.
            UnregisterHotKey(mainWindow, 1);
        }
    }
    // The extended flag stays in the setting and shows the next time.
    CurrentSettings()->hotKey = altShiftPageDownExtended;
    // A second opening, cancelled, reads the control back. The value must come out whole,
    // including the 8 that the registration left out.
    WORD shown = 0;
    RunCommand(IDM_OPTION_HOTKEY, {OnDialog([&](HWND dialog) {
                   shown = ShownHotKey(dialog);
                   ClickButton(dialog, IDCANCEL);
               })});
    EXPECT_EQ(shown, altShiftPageDownExtended);
}

TEST_F(OptionDialogs, HotKeyCancelInEveryWayChangesNothing)
{
    for (int way = 0; way < 3; ++way) {
        RunCommand(IDM_OPTION_HOTKEY, {OnDialog([way](HWND dialog) {
                       // The control holds another key when the dialog is cancelled, so an
                       // unwanted store would show as 0x0378.
                       SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_SETHOTKEY, ctrlShiftF9, 0);
                       cancelWays[way](dialog);
                   })});
        EXPECT_EQ(CurrentSettings()->hotKey, 0x0652) << cancelWayNames[way];
    }
}

// The icon of the dialog's static icon control, or null.
HICON DialogIcon(HWND dialog)
{
    // Walks the dialog's direct children. Text labels are "Static" windows too, so the class alone
    // is not enough; the type bits of the style tell an icon from a text, and the mask removes the
    // other style flags before the comparison.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

TEST_F(OptionDialogs, AboutBoxShowsTheIconAndTheFourTexts)
{
    std::string caption, title, version, note, address;
    HICON icon = nullptr;
    RunCommand(IDM_ABOUT, {OnDialog([&](HWND dialog) {
                   caption = WindowCaption(dialog);
                   title = DialogItemText(dialog, IDC_ABOUT_TITLE);
                   version = DialogItemText(dialog, IDC_ABOUT_VERSION);
                   note = DialogItemText(dialog, IDC_ABOUT_NOTE);
                   address = DialogItemText(dialog, IDC_ABOUT_WEB);
                   icon = DialogIcon(dialog);
                   ClickButton(dialog, IDOK);
               })});
    EXPECT_EQ(caption, "About");
    EXPECT_EQ(title, "Kalvos");
    EXPECT_EQ(version, VersionLine());
    EXPECT_EQ(note, ProductNote());
    EXPECT_EQ(address, WebAddress());
    // Without this, an empty control and an empty WebAddress would agree and pass.
    EXPECT_FALSE(address.empty());
    EXPECT_NE(icon, nullptr);
}

TEST_F(OptionDialogs, AboutBoxEndsInEveryWay)
{
    // The checks are those inside RunCommand: the step must have found the box and run, and the
    // command must have returned.
    for (int way = 0; way < 3; ++way)
        RunCommand(IDM_ABOUT, {OnDialog([way](HWND dialog) { cancelWays[way](dialog); })});
}

// OpenWebShortcut writes beside the running program: here, the test program.
std::string BesideThisProgram(const char* name)
{
    // A full path has a backslash before the file name. Cutting at the last one leaves the folder,
    // which then gets the new name.
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = '\0';
    return std::string(path) + "\\" + name;
}

// While a test runs, the shell opens internet shortcuts with the recording
// editor instead of the user's browser. The machine-wide classes are the ones
// the shell reads under Wine.
class ShortcutsOpenWith {
public:
    explicit ShortcutsOpenWith(const std::string& program)
    {
        // Keeps the class that .url had, for the destructor to put back. An empty previousType
        // means that none was read.
        LONG size = sizeof previousType;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ".url", previousType, &size) != ERROR_SUCCESS)
            previousType[0] = '\0';
        SetDefault(".url", kTestType);
        // Both parts are quoted because either path may contain spaces. The shell replaces %1 with
        // the path of the shortcut it opens.
        SetDefault((std::string(kTestType) + "\\shell\\open\\command").c_str(), "\"" + program + "\" \"%1\"");
    }
    ~ShortcutsOpenWith()
    {
        if (previousType[0] != '\0')
            SetDefault(".url", previousType);
        // From the innermost key outwards, because RegDeleteKey refuses a key that still has
        // subkeys.
        for (const char* key : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
            RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kTestType) + key).c_str());
    }
    // A copy would run the destructor a second time and take the test class away while the first
    // object still relies on it.
    ShortcutsOpenWith(const ShortcutsOpenWith&) = delete;
    ShortcutsOpenWith& operator=(const ShortcutsOpenWith&) = delete;

private:
    static constexpr const char* kTestType = "KalvosTest.InternetShortcut";
    static void SetDefault(const char* key, const std::string& value)
    {
        RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
    }
    char previousType[256];
};

// What the recording editor was started with, once it has written it.
std::string WaitForRecordedArguments(const std::string& file)
{
    if (!WaitUntil([&file] { return FileWritten(file.c_str()); }))
        return "(not started)";
    return ReadFileBytes(file);
}

// Each click rewrites the shortcut and hands it to the shell again; the box
// stays open throughout.
TEST_F(OptionDialogs, AboutWebButtonWritesTheShortcutAndOpensItEachTime)
{
    const std::string shortcut = BesideThisProgram("about.url");
    // The file ends with a NUL byte. It is added as a string of length one, because a NUL inside a
    // literal would end the text there.
    const std::string expected = std::string("[InternetShortcut]\r\nURL=") + WebAddress() + std::string(1, '\0');
    std::string recorder = MakeTestFolder("about-web");
    CopyFileA(FixturePath("recording_editor.exe").c_str(), (recorder + "recording_editor.exe").c_str(), FALSE);
    const std::string recorded = recorder + "editor-args.txt";
    // Must outlive RunCommand, since the shell looks up the class while the steps run.
    ShortcutsOpenWith opener(recorder + "recording_editor.exe");

    std::string written[2], opened[2];
    bool openAfterClicks = false;
    DeleteFileA(shortcut.c_str());
    // The click number is captured by value: the step runs after this lambda has returned, when
    // its parameter no longer exists.
    auto clickAndWatch = [&](int click) {
        return OnDialog([&, click](HWND dialog) {
            // With both files removed, what is read below must come from this click and not from
            // the one before.
            DeleteFileA(shortcut.c_str());
            DeleteFileA(recorded.c_str());
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_WEB, BN_CLICKED), 0);
            // The click was sent, not posted, so its handler has finished and the shortcut can be
            // read at once. The editor runs on its own and has to be waited for.
            written[click] = ReadFileBytes(shortcut);
            opened[click] = WaitForRecordedArguments(recorded);
        });
    };
    RunCommand(IDM_ABOUT, {clickAndWatch(0), clickAndWatch(1), OnDialog([&](HWND dialog) {
                               // Read in a third step, after both clicks and before OK closes the
                               // box.
                               openAfterClicks = IsWindowVisible(dialog);
                               ClickButton(dialog, IDOK);
                           })});
    for (int click = 0; click < 2; ++click) {
        EXPECT_EQ(written[click], expected) << "click " << click + 1;
        EXPECT_NE(opened[click].find("about.url"), std::string::npos) << "click " << click + 1 << ": " << opened[click];
    }
    EXPECT_TRUE(openAfterClicks);
}

TEST_F(OptionDialogs, WebShortcutThatCannotBeWrittenReportsIt)
{
    // The folder in this relative path does not exist, so the file cannot be created and the
    // result must be 0.
    EXPECT_EQ(OpenWebShortcut(WebAddress(), "no such folder\\about.url"), 0);
}

}  // namespace
