// "conf" as the real main window reads it at start and writes it at close:
// defaults, the worked example, cut and over-long files, a restart, and a
// file that cannot be replaced.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/settings/conf_format.h"
#include "host/settings/settings.h"
#include "host/shell/main_window.h"
#include "tests/support/conf_worked_example.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"
#include "tests/support/wait_until.h"

namespace {

// Runs the host through whole starts and closes around a "conf" in the test's own folder. A test
// usually writes the bytes, calls Start, changes the window or the live settings, calls Close and
// reads the file again. Start and Close both take the file from confPath and return the message
// boxes seen meanwhile, so a silent run is an empty list. Expected bytes come from the worked
// example or from Encode, which uses the host's own field writer.
constexpr const char* kNoStartFile = "Z:\\no\\such\\file.kvs";
const std::string corruptText =
    "The default configuration will be used, \r\nbecause the configuration file is corrupted.";
const std::string saveFailedText = "The configuration file failed to be opened.";

// The string takes its length from the vector, so the NUL bytes between the fields are kept and
// the result can be compared with ReadFileBytes.
std::string Encode(const HostSettings& settings, const WindowPlacement& placement)
{
    std::vector<unsigned char> bytes;
    AppendConfFields(bytes, settings, placement);
    return std::string(bytes.begin(), bytes.end());
}

// The lengths are given because the text holds NULs: 23 + 16 + 16 + 2 = 57 bytes. Numbers are
// little-endian, so A4 01 00 00 is 420. The folder starts a new literal because C is a hex digit,
// and "\x00C" would be read as one escape.
const std::string workedExample = std::string("\x01\x00\x00\x00%m\0notepad.exe\0\x01\x00\x00\x00", 23)
                                  + std::string("C:\\WINDOWS\\\0\x01\x00\x00\x00", 16)
                                  + std::string("\x64\x00\x00\x00\x50\x00\x00\x00\xA4\x01\x00\x00\x68\x01\x00\x00", 16)
                                  + std::string("\x52\x06", 2);

HostSettings DefaultSettings()
{
    HostSettings settings = ExampleSettings();
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    strcpy(settings.editorFolder, (std::string(windows) + "\\").c_str());
    return settings;
}

// EXPECT goes on after a mismatch, so one run reports every differing field, with the case in why.
void ExpectSettings(const HostSettings& expected, const char* why)
{
    const HostSettings& actual = *CurrentSettings();
    EXPECT_EQ(actual.useEditor, expected.useEditor) << why;
    EXPECT_STREQ(actual.editorCommandLine, expected.editorCommandLine) << why;
    EXPECT_STREQ(actual.editorFile, expected.editorFile) << why;
    EXPECT_EQ(actual.editorFilterIndex, expected.editorFilterIndex) << why;
    EXPECT_STREQ(actual.editorFolder, expected.editorFolder) << why;
    EXPECT_EQ(actual.loadFilterIndex, expected.loadFilterIndex) << why;
    EXPECT_EQ(actual.hotKey, expected.hotKey) << why;
}

RECT MainRect()
{
    RECT rect = {};
    GetWindowRect(mainWindow, &rect);
    return rect;
}

::testing::AssertionResult RectIs(const RECT& rect, int left, int top, int width, int height)
{
    // The right and bottom edges lie just outside the window, so the differences are its width and
    // height.
    if (rect.left == left && rect.top == top && rect.right - rect.left == width && rect.bottom - rect.top == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window at " << rect.left << ", " << rect.top << " size "
                                         << rect.right - rect.left << " x " << rect.bottom - rect.top << ", wanted "
                                         << left << ", " << top << " size " << width << " x " << height;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is not started here, because a test has to put its "conf" in place first.
        folder = FolderForThisTest("settings-");
        confPath = folder + "conf";
    }
    void TearDown() override
    {
        // Some tests end with the host still open and others have closed it themselves; a null
        // mainWindow tells them apart.
        if (mainWindow != nullptr)
            CloseTestHost();
    }

    // Starts with the current "conf" and answers the boxes of the start.
    std::vector<SeenBox> Start()
    {
        // Created before the start, because a message box blocks it until answered. The tests
        // expect one box at most; the second answer is for an unexpected one, which then fails
        // their check of the count.
        BoxAnswerer answer({IDOK, IDOK});
        EXPECT_NE(StartTestHostWithConf(kNoStartFile, confPath), nullptr);
        return answer.Seen();
    }

    std::vector<SeenBox> Close()
    {
        // The save happens during the close, so its boxes are answered in the same way.
        BoxAnswerer answer({IDOK, IDOK});
        CloseTestHost();
        return answer.Seen();
    }

    // Where the dialog template puts the window, from a start with no file.
    RECT TemplateRect()
    {
        // Close writes a "conf" too. With confPath pointing to another folder meanwhile, the
        // test's own file is left alone, and the path is put back afterwards.
        std::string saved = confPath;
        confPath = MakeTestFolder("settings-template") + "conf";
        Start();
        RECT rect = MainRect();
        Close();
        confPath = saved;
        return rect;
    }

    std::string folder;
    std::string confPath;
};

TEST_F(SettingsFile, NoConfStartsSilentlyWithTheDefaults)
{
    EXPECT_TRUE(Start().empty());
    ExpectSettings(DefaultSettings(), "no conf");
    RECT rect = MainRect();
    EXPECT_TRUE(Close().empty());

    // The close writes what the start had, and the window where it stood.
    std::string bytes = ReadFileBytes(confPath);
    // Read back field by field and not compared as bytes, because the Windows folder and the
    // window's place depend on the machine. The consumed count must equal the size, so nothing
    // follows the hot key.
    HostSettings saved = {};
    WindowPlacement placement = {};
    ConfReading reading =
        ReadConfFields(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &saved, &placement);
    EXPECT_TRUE(reading.complete);
    EXPECT_EQ(reading.consumed, bytes.size());
    EXPECT_STREQ(saved.editorFolder, DefaultSettings().editorFolder);
    EXPECT_EQ(saved.hotKey, 0x0652);
    EXPECT_EQ(placement.left, rect.left);
    EXPECT_EQ(placement.top, rect.top);
    EXPECT_EQ(placement.width, rect.right - rect.left);
    EXPECT_EQ(placement.height, rect.bottom - rect.top);
}

TEST_F(SettingsFile, WorkedExampleValuesAreSavedAsTheWorkedExample)
{
    Start();
    *CurrentSettings() = ExampleSettings();
    // Placement and settings are changed after the start, which would otherwise overwrite them
    // with what it loads. The close then has to write the 57 bytes of the example.
    MoveWindow(mainWindow, 100, 80, 420, 360, TRUE);
    PumpMessages();
    EXPECT_TRUE(Close().empty());
    EXPECT_EQ(ReadFileBytes(confPath), workedExample);
}

// The two flags are separate because the placement can be whole in a corrupt file. Cut at 56
// bytes, the file has lost just half of the hot key: the settings fall back to the defaults, yet
// the window moves.
struct StoredCase {
    const char* name;
    std::string bytes;
    bool corrupt;
    bool moved;  // to the example's placement
};

// strcpy checks no length, so the name may have at most kTextSize - 1 characters, which leaves
// room for the NUL.
HostSettings WithEditorFile(const std::string& name)
{
    HostSettings settings = ExampleSettings();
    strcpy(settings.editorFile, name.c_str());
    return settings;
}

// With each text down to its NUL the file has 4 + 1 + 1 + 4 + 1 + 4 + 16 + 2 = 33 bytes.
HostSettings WithEmptyTexts()
{
    HostSettings settings = ExampleSettings();
    settings.editorCommandLine[0] = settings.editorFile[0] = settings.editorFolder[0] = '\0';
    return settings;
}

// The over-long text: 260 characters where the 259 and the NUL were.
std::string WithoutNul(std::string bytes)
{
    // The bytes must contain this full run of e's, as those from WithEditorFile do. The byte after
    // it is the NUL; overwriting it keeps the file's length but leaves the text without an end.
    const std::string longest(kTextSize - 1, 'e');
    bytes[bytes.find(longest) + longest.size()] = 'e';
    return bytes;
}

TEST_F(SettingsFile, StoredFilesLoadAsWrittenOrAsCorrupt)
{
    const StoredCase cases[] = {
        {"worked example", workedExample, false, true},
        {"with bytes after the hot key", workedExample + "recent\0", false, true},
        {"33 bytes, three empty texts", Encode(WithEmptyTexts(), examplePlacement), false, true},
        {"editor file of 259 characters", Encode(WithEditorFile(std::string(kTextSize - 1, 'e')), examplePlacement),
         false, true},
        {"editor file of 260 characters, no NUL",
         WithoutNul(Encode(WithEditorFile(std::string(kTextSize - 1, 'e')), examplePlacement)), true, false},
        {"cut inside the placement", workedExample.substr(0, 45), true, false},
        {"cut inside the hot key", workedExample.substr(0, 56), true, true},
        {"empty", "", true, false},
    };
    // Measured before the loop, as the place expected whenever the stored placement cannot be
    // used.
    const RECT templateRect = TemplateRect();
    for (const StoredCase& c : cases) {
        // Written anew for each case, since the close of the case before has replaced the file.
        WriteFileBytes(confPath, c.bytes);
        std::vector<SeenBox> boxes = Start();
        if (c.corrupt) {
            // An existing file of no bytes counts as corrupt and shows the box, whereas a missing
            // file starts silently.
            ASSERT_EQ(boxes.size(), 1u) << c.name << ": " << DescribeBoxes(boxes);
            EXPECT_EQ(boxes[0].caption, "Kalvos Error") << c.name;
            EXPECT_EQ(boxes[0].text, corruptText) << c.name;
            ExpectSettings(DefaultSettings(), c.name);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name << ": " << DescribeBoxes(boxes);
            HostSettings stored = {};
            WindowPlacement placement = {};
            // The expected settings come from the host's reader applied to the same bytes, so a
            // row need not repeat its fields.
            ReadConfFields(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), &stored, &placement);
            ExpectSettings(stored, c.name);
        }
        if (c.moved)
            EXPECT_TRUE(RectIs(MainRect(), 100, 80, 420, 360)) << c.name;
        else
            EXPECT_TRUE(RectIs(MainRect(), templateRect.left, templateRect.top, templateRect.right - templateRect.left,
                               templateRect.bottom - templateRect.top))
                << c.name;
        Close();
    }
}

TEST_F(SettingsFile, StoredSizeBelowTheMinimumIsRaisedToIt)
{
    WriteFileBytes(confPath, Encode(ExampleSettings(), {60, 50, 10, 10}));
    EXPECT_TRUE(Start().empty());
    WindowSize minimum = MinTrackSize();
    // If the minimum were 10 or less, the stored size would be used as it is and the test would
    // show nothing.
    ASSERT_GT(minimum.width, 10);
    ASSERT_GT(minimum.height, 10);
    EXPECT_TRUE(RectIs(MainRect(), 60, 50, minimum.width, minimum.height));
}

TEST_F(SettingsFile, MovedWindowAndChangedSettingsSurviveARestart)
{
    Start();
    MoveWindow(mainWindow, 130, 90, 480, 400, TRUE);
    PumpMessages();
    HostSettings chosen = DefaultSettings();
    chosen.useEditor = 0;
    strcpy(chosen.editorCommandLine, "-n %m");
    strcpy(chosen.editorFile, "editor.exe");
    strcpy(chosen.editorFolder, "C:\\tools\\");
    chosen.editorFilterIndex = 2;
    chosen.loadFilterIndex = 3;
    // Key in the low byte, modifiers in the high byte: 0x75 and 2 + 1 give 0x0375.
    chosen.hotKey = MAKEWORD(VK_F6, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    *CurrentSettings() = chosen;
    EXPECT_TRUE(Close().empty());

    // The close has written the file, so the values must now come from there.
    EXPECT_TRUE(Start().empty());
    ExpectSettings(chosen, "after the restart");
    EXPECT_TRUE(RectIs(MainRect(), 130, 90, 480, 400));
}

// A minimised window keeps the placement it had before.
TEST_F(SettingsFile, MinimisedWindowSavesItsLastPlacement)
{
    Start();
    MoveWindow(mainWindow, 140, 70, 450, 380, TRUE);
    PumpMessages();
    // Minimised, the window's own rectangle no longer gives its normal place, so a save that used
    // it would not write 140, 70, 450, 380.
    ShowWindow(mainWindow, SW_MINIMIZE);
    PumpMessages();
    Close();
    WindowPlacement placement = {};
    HostSettings saved = {};
    std::string bytes = ReadFileBytes(confPath);
    ASSERT_TRUE(ReadConfFields(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &saved, &placement)
                    .complete);
    EXPECT_EQ(placement.left, 140);
    EXPECT_EQ(placement.top, 70);
    EXPECT_EQ(placement.width, 450);
    EXPECT_EQ(placement.height, 380);
}

// What a save leaves beside "conf" when it does not finish: its sibling, or
// the temporary names of earlier builds.
bool HasTemporaryFiles(const std::string& folder)
{
    if (GetFileAttributesA((folder + "conf~").c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    WIN32_FIND_DATAA found;
    // The folder must end in a backslash. An invalid handle means that nothing matched; any other
    // has to be closed.
    HANDLE search = FindFirstFileA((folder + "*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// Another program holding "conf" open, or a folder of that name, keeps the
// close from replacing it: the message shows and what was there stays.
TEST_F(SettingsFile, ConfThatCannotBeReplacedShowsTheSaveFailureAndStaysAsItWas)
{
    WriteFileBytes(confPath, workedExample);
    Start();
    MoveWindow(mainWindow, 150, 60, 440, 370, TRUE);
    PumpMessages();
    // Sharing allows others to read and write but not to delete, so "conf" can be neither removed
    // nor replaced by a rename while this handle is open. Writing into it in place would still
    // work and would change the bytes compared below.
    HANDLE held = CreateFileA(confPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::vector<SeenBox> boxes = Close();
    // Released after the close has tried to save and before the file is read again.
    CloseHandle(held);
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].caption, "Kalvos Error");
    EXPECT_EQ(boxes[0].text, saveFailedText);
    EXPECT_EQ(ReadFileBytes(confPath), workedExample) << "the previous settings are kept whole";
    EXPECT_FALSE(HasTemporaryFiles(folder)) << "the unfinished file is removed";

    std::string confFolder = MakeTestFolder("settings-conf-folder");
    confPath = confFolder + "conf";
    // A folder cannot be opened as a file, so the start takes the defaults without a box, and the
    // save at the close fails.
    CreateDirectoryA(confPath.c_str(), nullptr);
    EXPECT_TRUE(Start().empty()) << "a conf that cannot be opened is no corruption";
    ExpectSettings(DefaultSettings(), "conf is a folder");
    boxes = Close();
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].text, saveFailedText);
    EXPECT_TRUE(GetFileAttributesA(confPath.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(HasTemporaryFiles(confFolder));
    RemoveDirectoryA(confPath.c_str());
}

// useEditor 0 can only come from the file: Edit then hands the file itself to
// the shell, which runs a program as its own "editor".
TEST_F(SettingsFile, UseEditorZeroFromTheFileHandsTheFileToTheShell)
{
    HostSettings settings = ExampleSettings();
    settings.useEditor = 0;
    WriteFileBytes(confPath, Encode(settings, examplePlacement));
    EXPECT_TRUE(Start().empty());
    EXPECT_EQ(CurrentSettings()->useEditor, 0);
    CopyFileA(FixturePath("recording_editor.exe").c_str(), (folder + "recording_editor.exe").c_str(), FALSE);
    SetCurrentFile(folder.c_str(), "recording_editor.exe");
    SendMessageA(mainWindow, WM_COMMAND, IDM_EDIT, 0);
    const std::string recorded = folder + "editor-args.txt";
    std::string arguments = "(not started)";
    if (WaitUntil([&] { return FileWritten(recorded.c_str()); }))
        arguments = ReadFileBytes(recorded);
    EXPECT_EQ(arguments, "") << "started by the shell with no parameters";
}

}  // namespace

namespace {

// A save killed half-way leaves its sibling; the next start removes it and
// reads the whole "conf" that the save never replaced.
TEST_F(SettingsFile, SiblingLeftByACutSaveIsRemovedAtTheNextStart)
{
    WriteFileBytes(confPath, workedExample);
    // Twenty bytes end inside the editor's file name. Had the start read the sibling, it would
    // have shown the corruption box.
    WriteFileBytes(confPath + "~", workedExample.substr(0, 20));
    EXPECT_TRUE(Start().empty());
    ExpectSettings(ExampleSettings(), "the whole conf");
    EXPECT_FALSE(HasTemporaryFiles(folder));
}

// A "conf" path so long that no sibling fits beside it cannot be saved
// safely: the message shows and the file stays as it was.
TEST_F(SettingsFile, ConfWithNoRoomForItsSiblingIsKeptAndReported)
{
    // 259 characters and the NUL fill the 260 of MAX_PATH exactly, so the sibling's added "~" no
    // longer fits.
    confPath = folder + std::string(259 - folder.size(), 'c');
    WriteFileBytes(confPath, workedExample);
    // Confirms that a file can be written and read at this length, so a later failure comes from
    // the host's save and not from the set-up.
    ASSERT_EQ(ReadFileBytes(confPath), workedExample);
    Start();
    ExpectSettings(ExampleSettings(), "read from the long path");
    // Moved away from the example's placement, so a save that went through would change the bytes.
    MoveWindow(mainWindow, 150, 60, 440, 370, TRUE);
    PumpMessages();
    std::vector<SeenBox> boxes = Close();
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].text, saveFailedText);
    EXPECT_EQ(ReadFileBytes(confPath), workedExample);
}

}  // namespace
