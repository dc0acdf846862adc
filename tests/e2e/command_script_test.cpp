// The real program as a user who types all day meets it: the input box's
// history under real key presses, and a typed session saved as a script
// that replays to the same end.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kInputBoxId = 21;
constexpr int kStatusBarId = 10;
constexpr int kSaveCommandsId = 3103;
constexpr int kFileNameBox = 0x47C;

// A key pressed and let go in the input box; returns what the box shows once
// it shows wanted, or after a while.
std::string PressKey(HWND window, WORD key, const std::string& wanted)
{
    HWND input = GetDlgItem(window, kInputBoxId);
    UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    PostMessageA(input, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageA(input, WM_KEYUP, key, 0xC0000001 | (scan << 16));
    std::string shown;
    WaitUntil([&] { return (shown = ItemText(window, kInputBoxId)) == wanted; });
    return shown;
}

void TypeAndWait(HWND window, const char* line, const std::string& status)
{
    TypeLine(window, line);
    ASSERT_EQ(WaitForStatus(window, status), status) << line;
}

TEST(E2EInputHistory, UpDownAndEscapeInTheRealProgram)
{
    std::string folder = CopyProgramFolder("history", {"intro.kvs"});
    KalvosProcess kalvos = StartKalvos(folder, "\"" + folder + "debug.dll\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    TypeAndWait(window, "a", "d1: Error! A wrong token.");
    TypeAndWait(window, "b", "d2: Error! A wrong token.");
    TypeAndWait(window, "c", "d3: Error! A wrong token.");
    EXPECT_EQ(PressKey(window, VK_UP, "b"), "b");
    EXPECT_EQ(PressKey(window, VK_UP, "a"), "a");
    EXPECT_EQ(PressKey(window, VK_DOWN, "b"), "b");
    EXPECT_EQ(PressKey(window, VK_ESCAPE, ""), "");
    EXPECT_TRUE(IsWindowVisible(window)) << "Escape does not close the window";
    EXPECT_EQ(ItemText(window, kStatusBarId), "d3: Error! A wrong token.") << "recalling sends nothing";
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// File > Save Commands as Script..., the Save dialog answered with path.
bool SaveCommands(const KalvosProcess& kalvos, const std::string& path)
{
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kSaveCommandsId, 0);
    if (!AnswerFileDialog(kalvos, "Save Commands as Script", path))
        return false;
    return WaitUntil([&path] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

TEST(E2ECommandScript, SavedSessionReplaysToTheSameStatus)
{
    std::string folder = CopyProgramFolder("save-replay", {"intro.kvs"});
    KalvosProcess kalvos = StartKalvos(folder, "\"" + folder + "debug.dll\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    TypeAndWait(window, "good", "Kalvos Input 1: The Command handler is called.");
    TypeAndWait(window, "bad", "d2: Not ready!");
    TypeAndWait(window, "good now", "d3: Error! Wrong number of tokens.");
    // Leading spaces would make the line a comment in a script.
    TypeAndWait(window, "  bad", "d4: Not ready!");
    TypeAndWait(window, "good", "Kalvos Input 5: The Command handler is called.");
    std::string statusAtSave = ItemText(window, kStatusBarId);
    std::string script = folder + "session.kvs";
    ASSERT_TRUE(SaveCommands(kalvos, script));
    EXPECT_EQ(ItemText(window, kStatusBarId), "5 command lines saved to " + script + ".");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);

    std::string text = ReadFileBytes(script);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2),
              folder + "debug.dll\r\nKalvos Script Commands\r\ngood\r\nbad\r\ngood now\r\nbad\r\ngood\r\n")
        << "the DLL is named by its full path";

    KalvosProcess replay = StartKalvos(folder, "\"" + script + "\"");
    HWND replayed = WaitForMainWindow(replay);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(ItemText(replayed, kStatusBarId), statusAtSave);
    EXPECT_EQ(WindowText(replayed), "Kalvos - Script=" + script);
    EXPECT_EQ(CloseAndWait(replay), 0u);
}

// A plug-in of the same name as the sample beside Kalvos.exe, in a folder of
// its own with the saved script: the replay must reach that DLL, not the one
// the platform's search finds first beside the program.
TEST(E2ECommandScript, ASessionReplaysItsOwnDllWhereAnotherOfTheNameLiesBesideKalvos)
{
    std::string folder = CopyProgramFolder("save-same-name", {"intro.kvs"});
    const std::string work = folder + "W\\";
    ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(FixturePath("fx_current.dll").c_str(), (work + "debug.dll").c_str(), FALSE));
    KalvosProcess kalvos = StartKalvos(folder, "W\\debug.dll");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    TypeAndWait(window, "reply mine", "d1: mine");
    const std::string script = work + "sess.kvs";
    ASSERT_TRUE(SaveCommands(kalvos, script));
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    const std::string text = ReadFileBytes(script);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), work + "debug.dll\r\nKalvos Script Commands\r\nreply mine\r\n");

    KalvosProcess replay = StartKalvos(folder, "W\\sess.kvs");
    HWND replayed = WaitForMainWindow(replay);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(ItemText(replayed, kStatusBarId), "d1: mine") << "the saved DLL answers, not the sample";
    EXPECT_EQ(CloseAndWait(replay), 0u);
}

// A session opened from intro.kvs saves the script's lines before the typed
// ones, so that the saved script replays to the same results; it suggests a
// name of its own and joins the recent files.
TEST(E2ECommandScript, SessionFromIntroReplaysWithTheScriptsLines)
{
    std::string folder = CopyProgramFolder("save-intro");
    KalvosProcess kalvos = StartKalvos(folder, "");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    TypeAndWait(window, "m 40", "Kalvos Input 4: The Command handler is called.");
    TypeAndWait(window, "s", "Kalvos Input 5: The Command handler is called.");
    const std::string data = ReadFileBytes(folder + "data");
    ASSERT_FALSE(data.empty());

    PostMessageA(kalvos.mainWindow, WM_COMMAND, kSaveCommandsId, 0);
    HWND dialog = WaitForFileDialogTitled(kalvos, "Save Commands as Script");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ItemText(dialog, kFileNameBox), "intro-session.kvs") << "the suggested name";
    PressButton(dialog, IDOK);
    const std::string script = folder + "intro-session.kvs";
    const std::string confirmed = "5 command lines saved to " + script + ".";
    EXPECT_EQ(WaitForStatus(window, confirmed), confirmed);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    std::string text = ReadFileBytes(script);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2),
              folder + "Pravix.dll\r\nKalvos Script Commands\r\nm 80\r\nr 0.01\r\ns\r\nm 40\r\ns\r\n");
    EXPECT_NE(ReadFileBytes(folder + "conf").find(script), std::string::npos) << "among the recent files";

    DeleteFileA((folder + "data").c_str());
    KalvosProcess replay = StartKalvos(folder, "\"" + script + "\"");
    HWND replayed = WaitForMainWindow(replay);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(ReadFileBytes(folder + "data"), data) << "the replay writes the same table";
    EXPECT_EQ(CloseAndWait(replay), 0u);
}

}  // namespace
