// Results that leave the window, with the real Kalvos.exe and its samples:
// the stereo sample after the ODE sample, the View items, F5, and the
// picture and console saved through the real Save dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/window_search.h"
#include "tests/support/picture_files.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kOutputId = 20;
constexpr int kInputBoxId = 21;
constexpr int kLoadId = 3100;
constexpr int kSavePictureId = 3500;
constexpr int kSaveConsoleId = 3501;
constexpr int kViewPictureId = 3510;
constexpr int kViewConsoleId = 3511;
constexpr int kViewSessionLogId = 3514;
constexpr int kSaveLogId = 3530;
constexpr int kLogTextId = 9100;

const char kPravixConsole[] = "m = 80,  h =  0.10000,  r = 0.1000,  N = 10\r\n"
                              "m = 80,  h =  0.10000,  r = 0.0100,  N = 10\r\n"
                              "File saved.";

bool Shown(HWND window, int id) { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

bool PictureInFront(HWND window) { return Shown(window, kOutputId) && !Shown(window, kConsoleId); }
bool ConsoleInFront(HWND window) { return !Shown(window, kOutputId) && Shown(window, kConsoleId); }

bool WaitForFile(const std::string& path)
{
    return WaitUntil([&path] {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES
               && GetFileAttributesA((path + "~").c_str()) == INVALID_FILE_ATTRIBUTES;
    });
}

// A save command to target, its dialog answered with path; true once the
// file is there whole and the status bar names it.
bool SaveThroughDialog(const KalvosProcess& kalvos, HWND target, int commandId, const char* title,
                       const std::string& path, const char* savedWhat)
{
    PostMessageA(target, WM_COMMAND, commandId, 0);
    if (!AnswerFileDialog(kalvos, title, path) || !WaitForFile(path))
        return false;
    const std::string saved = std::string(savedWhat) + " saved to " + path + ".";
    return WaitForStatus(kalvos.mainWindow, saved) == saved;
}

// File > Load... with the file, as a user picks it in the dialog.
bool LoadThroughDialog(const KalvosProcess& kalvos, const std::string& path)
{
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kLoadId, 0);
    return AnswerFileDialog(kalvos, "File Browser", path);
}

// Pixels whose colour is near (red, green, blue).
int CountNear(const Pixels& picture, int red, int green, int blue, int tolerance)
{
    int count = 0;
    for (std::uint32_t pixel : picture.bgrx) {
        const int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        if (std::abs(r - red) <= tolerance && std::abs(g - green) <= tolerance && std::abs(b - blue) <= tolerance)
            ++count;
    }
    return count;
}

class E2EResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder =
            CopyProgramFolder(TestCaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str());
        for (const char* sample : {"stereo.dll", "stereo.kvs", "plot.dll", "plot.kvs"})
            CopyFileA(ProgramPath(sample).c_str(), (folder + sample).c_str(), FALSE);
        // No argument: intro.kvs runs Pravix, which shows the console.
        kalvos = StartKalvos(folder, "");
        window = WaitForMainWindow(kalvos);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitUntil([this] { return ConsoleInFront(window); }));
    }
    void TearDown() override
    {
        if (window != nullptr)
            EXPECT_EQ(CloseAndWait(kalvos), 0u);
    }
    std::string folder;
    KalvosProcess kalvos = {};
    HWND window = nullptr;
};

}  // namespace

TEST_F(E2EResults, StereoAfterIntroShowsItsPictureAndSavesItAsPng)
{
    EXPECT_EQ(ItemText(window, kConsoleId), kPravixConsole);
    ASSERT_TRUE(LoadThroughDialog(kalvos, folder + "stereo.kvs"));
    EXPECT_EQ(WaitForStatus(window, "d4: angle 35, tilt 22, parallax 14, screen at 8"),
              "d4: angle 35, tilt 22, parallax 14, screen at 8");
    EXPECT_TRUE(WaitUntil([this] { return PictureInFront(window); })) << "the output area is in front";

    // The View items swap the two.
    PostMessageA(window, WM_COMMAND, kViewConsoleId, 0);
    EXPECT_TRUE(WaitUntil([this] { return ConsoleInFront(window); }));
    PostMessageA(window, WM_COMMAND, kViewPictureId, 0);
    EXPECT_TRUE(WaitUntil([this] { return PictureInFront(window); }));

    const std::string path = folder + "stereo.png";
    ASSERT_TRUE(SaveThroughDialog(kalvos, window, kSavePictureId, "Save Picture As", path, "Picture"));
    const Pixels picture = DecodePictureFile(path);
    EXPECT_EQ(picture.width, 480) << "the canvas's size";
    EXPECT_EQ(picture.height, 360);
    // Where only one eye has something light, the anaglyph is red or cyan.
    EXPECT_GT(CountNear(picture, 160, 0, 0, 100), 200) << "red pixels";
    EXPECT_GT(CountNear(picture, 0, 160, 160, 100), 200) << "cyan pixels";
}

TEST_F(E2EResults, SavedConsoleHoldsPravixsLines)
{
    const std::string path = folder + "console.txt";
    ASSERT_TRUE(SaveThroughDialog(kalvos, window, kSaveConsoleId, "Save Console As", path, "Console text"));
    EXPECT_EQ(ReadFileBytes(path), kPravixConsole);
}

// View > Session Log: intro.kvs's lines by file and line number with their
// replies, then a typed line; Save Session Log As writes the same text.
TEST_F(E2EResults, SessionLogShowsTheSessionAndSavesIt)
{
    TypeLine(window, "m forty");
    ASSERT_EQ(WaitForStatus(window, "d4: Error! A wrong token."), "d4: Error! A wrong token.");
    PostMessageA(window, WM_COMMAND, kViewSessionLogId, 0);
    HWND log = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (log = FindProcessWindow(kalvos.info.dwProcessId, "IconDialog", window)); }));
    EXPECT_EQ(WindowText(log), "Kalvos Session Log");
    const std::string expected = "intro.kvs:9: 1> m 80\r\nintro.kvs:10: 2> r 0.01\r\nintro.kvs:11: 3> s\r\n4> m forty\r\n"
                                 "d4: Error! A wrong token.\r\n";
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] { return (shown = ItemText(log, kLogTextId)) == expected; })) << shown;

    const std::string path = folder + "session.txt";
    ASSERT_TRUE(SaveThroughDialog(kalvos, log, kSaveLogId, "Save Session Log As", path, "Session log"));
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// F5 in the input box reloads: the typed line's console text is gone and
// intro.kvs has run again.
TEST_F(E2EResults, F5Reloads)
{
    TypeLine(window, "m 40");
    ASSERT_EQ(WaitForStatus(window, "Kalvos Input 4: The Command handler is called."),
              "Kalvos Input 4: The Command handler is called.");
    ASSERT_NE(ItemText(window, kConsoleId), kPravixConsole);
    HWND input = GetDlgItem(window, kInputBoxId);
    PostMessageA(input, WM_KEYDOWN, VK_F5, 1);
    PostMessageA(input, WM_KEYUP, VK_F5, 0xC0000001);
    std::string console;
    WaitUntil([&] { return (console = ItemText(window, kConsoleId)) == kPravixConsole; });
    EXPECT_EQ(console, kPravixConsole);
    EXPECT_EQ(WaitForStatus(window, "Kalvos Input 3: The Command handler is called."),
              "Kalvos Input 3: The Command handler is called.");
}

// plot.kvs on the "data" that intro.kvs had Pravix write: both curves are
// drawn, in their colours, in the saved picture of the output area.
TEST_F(E2EResults, PlotShowsPravixsCurve)
{
    ASSERT_TRUE(LoadThroughDialog(kalvos, folder + "plot.kvs"));
    EXPECT_EQ(WaitForStatus(window, "Kalvos Input 6: The Command handler is called."),
              "Kalvos Input 6: The Command handler is called.");
    EXPECT_TRUE(WaitUntil([this] { return PictureInFront(window); }));
    const std::string path = folder + "plot.png";
    PostMessageA(window, WM_COMMAND, kSavePictureId, 0);
    ASSERT_TRUE(AnswerFileDialog(kalvos, "Save Picture As", path));
    ASSERT_TRUE(WaitForFile(path));
    const Pixels picture = DecodePictureFile(path);
    RECT area = {};
    GetClientRect(GetDlgItem(window, kOutputId), &area);
    EXPECT_EQ(picture.width, static_cast<int>(area.right)) << "as large as the output area";
    EXPECT_EQ(picture.height, static_cast<int>(area.bottom));
    EXPECT_GT(CountNear(picture, 0, 90, 200, 8), 300) << "y, the first curve";
    EXPECT_GT(CountNear(picture, 200, 40, 40, 8), 300) << "v, the second curve";
}
