// Starting and closing the real program, with and without its base library
// and its start-up script.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kInputBoxId = 21;
constexpr int kStatusBarId = 10;
// The command ids go to the main window in WM_COMMAND, so they have to match the program's own.
constexpr int kLoadCommand = 3100;
constexpr int kReloadCommand = 3101;
constexpr int kUnloadCommand = 3110;

// A named file whose path does not fit 259 characters is a missing file, not
// no file: intro.kvs does not run in its place.
const std::string kTooLongPathText = "\"C:\\" + std::string(300, 'a') + ".kvs\"";
// Points into the string above, which must stay defined first: objects in one file are initialised
// in order of definition. Without its quotes the path has 3 + 300 + 4 = 307 characters, the count
// the box is expected to name.
const char* const kTooLongPath = kTooLongPathText.c_str();

// The name serves twice, as the folder's suffix and, with hyphens turned into underscores, as the
// test's name, so two cases must not share one. An entry of leaveOut has to equal a name in the
// copy list exactly: "orvane.dll" does not leave out "lib\\orvane.dll".
struct StartCase {
    const char* name;
    std::vector<std::string> leaveOut;
    const char* arguments;
};

class StartWithNothingLoaded : public ::testing::TestWithParam<StartCase> {};

// Without the base library, without intro.kvs, or with a missing file named,
// the program opens empty and silently, and closes with exit code 0.
TEST_P(StartWithNothingLoaded, ShowsBaseTitleAndNoDll)
{
    const StartCase& c = GetParam();
    std::string folder = CopyProgramFolder(c.name, c.leaveOut);
    KalvosProcess kalvos = StartKalvos(folder, c.arguments);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos");
    EXPECT_EQ(ItemText(window, kStatusBarId), "No DLL is loaded.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kInputBoxId)));
    // Relies on WaitForMainWindow having stored the main window, whose answer shows that start-up
    // work has settled before the one look for a box.
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr) << "no message box is shown";
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// In the last two cases intro.kvs is in the folder and still must not take effect, once for want
// of the base library and once because a missing file was named.
INSTANTIATE_TEST_SUITE_P(E2E, StartWithNothingLoaded,
                         ::testing::Values(StartCase{"no-intro", {"intro.kvs"}, ""},
                                           StartCase{"no-base", {"orvane.dll", "intro.kvs"}, ""},
                                           StartCase{"no-base-with-intro", {"orvane.dll"}, ""},
                                           StartCase{"missing-file", {}, "\"C:\\no such folder\\none.kvs\""}),
                         [](const auto& info) { return TestCaseName(info.param.name); });

// The named file is skipped, and intro.kvs does not run in its place; the box says why.
TEST(E2EStartup, PathTooLongSaysWhyAndOpensNothing)
{
    std::string folder = CopyProgramFolder("path-too-long");
    KalvosProcess kalvos = StartKalvos(folder, kTooLongPath);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Kalvos Error");
    EXPECT_EQ(BoxText(box),
              "The file named on the command line was not opened.\r\n\r\nIts path has 307 characters; a path holds at "
              "most 259.");
    // The press is posted and returns at once; the wait for the main window that follows gives the
    // program time to go on.
    PressButton(box, IDOK);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos");
    EXPECT_EQ(ItemText(window, kStatusBarId), "No DLL is loaded.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kInputBoxId)));
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EStartup, IntroScriptRunsBeforeTheWindowShows)
{
    std::string folder = CopyProgramFolder("intro");
    KalvosProcess kalvos = StartKalvos(folder, "");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos - Script=" + folder + "intro.kvs");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, kConsoleId)));
    // ItemText returns at most 4095 characters, so both texts looked for below have to lie near
    // the console's start.
    std::string console = ItemText(window, kConsoleId);
    EXPECT_NE(console.find("m = 80,  h =  0.10000,  r = 0.1000,  N = 10"), std::string::npos) << console;
    EXPECT_NE(console.find("File saved."), std::string::npos) << console;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kInputBoxId)));
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EStartup, QuotedPathOnTheCommandLineIsOpened)
{
    std::string folder = CopyProgramFolder("quoted");
    CreateDirectoryA((folder + "my scripts").c_str(), nullptr);
    std::string script = folder + "my scripts\\run one.kvs";
    // A script holds the library's path, the marker line, then the commands. The one command here,
    // "bad", gives the reply numbered d1 that the status bar must show.
    WriteFileBytes(script, folder + "debug.dll\r\nKalvos Script Commands\r\nbad\r\n");
    // The quotes keep a path with spaces in its folder and file name together as one argument.
    KalvosProcess kalvos = StartKalvos(folder, "\"" + script + "\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos - Script=" + script);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d1: Not ready!");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EStartup, EmptyQuotedArgumentOpensTheStartupScript)
{
    std::string folder = CopyProgramFolder("empty-argument");
    // The argument is two quote characters, not an empty string: StartKalvos adds nothing for an
    // empty one, which would repeat the plain start.
    KalvosProcess kalvos = StartKalvos(folder, "\"\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos - Script=" + folder + "intro.kvs");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// A path relative to the folder the program started in stays the same file
// after a file dialog has moved the working folder: Reload opens it again.
TEST(E2EStartup, RelativeStartupPathIsTheSameFileAfterAFileDialog)
{
    std::string folder = CopyProgramFolder("relative-path");
    CreateDirectoryA((folder + "s").c_str(), nullptr);
    const std::string script = folder + "s\\a.kvs";
    WriteFileBytes(script, folder + "debug.dll\r\nKalvos Script Commands\r\nbad\r\n");
    // StartKalvos makes the copied folder the working folder, so s\a.kvs must resolve to the full
    // path in script.
    KalvosProcess kalvos = StartKalvos(folder, "s\\a.kvs");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    const std::string title = "Kalvos - Script=" + script;
    EXPECT_EQ(WindowText(window), title) << "the title names the full path";

    PostMessageA(window, WM_COMMAND, kUnloadCommand, 0);
    // Commands are posted, so the bare title is awaited as the sign that the unload is done before
    // the next command goes out.
    EXPECT_EQ(WaitForTitle(window, "Kalvos"), "Kalvos");
    PostMessageA(window, WM_COMMAND, kLoadCommand, 0);
    HWND dialog = WaitForFileDialog(kalvos);
    ASSERT_NE(dialog, nullptr);
    SetCurrentDirectoryA("C:\\");
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    // Reload must not reach the main window while the dialog is still up.
    ASSERT_TRUE(WaitUntilGone(dialog));
    PostMessageA(window, WM_COMMAND, kReloadCommand, 0);
    EXPECT_EQ(WaitForTitle(window, title), title);
    EXPECT_EQ(WaitForStatus(window, "d1: Not ready!"), "d1: Not ready!");
    HWND box = BoxShownOnceSettled(kalvos);
    // The streamed text is evaluated on failure alone, so BoxText is not asked about a null box.
    EXPECT_EQ(box, nullptr) << BoxText(box);
    if (box != nullptr)
        PressButton(box, IDOK);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
