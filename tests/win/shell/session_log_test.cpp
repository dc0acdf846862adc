// The session log in the real main window: what View > Session Log shows
// after a script, typed lines and boxes, its font and read-only text, Save
// Session Log As through the real Save dialog, and Copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/base/session_log.h"
#include "host/base/window_geometry.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "host/shell/session_log_window.h"
#include "tests/support/wait_until.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

std::vector<SeenBox> Command(HWND window, UINT id, std::vector<int> answers = {}, const std::string& name = "")
{
    BoxAnswerer answer(std::move(answers), name);
    SendMessageA(window, WM_COMMAND, id, 0);
    PumpMessages();
    return answer.Seen();
}

std::string LogShown()
{
    HWND text = GetDlgItem(SessionLogWindow(), IDC_LOG_TEXT);
    std::string shown(static_cast<size_t>(GetWindowTextLengthA(text)) + 1, '\0');
    shown.resize(static_cast<size_t>(GetWindowTextA(text, shown.data(), static_cast<int>(shown.size()))));
    return shown;
}

class SessionLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("log-");
        ClearSessionLog();
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
        // The script and the fixture side by side, as a user keeps them.
        CopyFileA(FixturePath("fx_runner.dll").c_str(), (folder + "fx_runner.dll").c_str(), FALSE);
        WriteFileBytes(folder + "steps.kvs", "fx_runner.dll\r\nKalvos Script Commands\r\nsay one\r\n a comment\r\n\r\n"
                                             "say two\nlines\r\n");
    }
    void TearDown() override { CloseTestHost(); }
    std::string folder;
};

}  // namespace

TEST_F(SessionLog, ShowsScriptLinesTypedLinesRepliesAndBoxesInOrder)
{
    OpenAsCurrentFile(folder + "steps.kvs");
    TypeCommand("say typed");
    {
        BoxAnswerer answer({IDOK});
        OpenAsCurrentFile(folder + "missing.kvs");
        ASSERT_EQ(answer.Seen().size(), 1u);
    }
    Command(mainWindow, IDM_VIEW_SESSION_LOG);
    ASSERT_NE(SessionLogWindow(), nullptr);
    const std::string expected = "d0: runner fixture ready\r\n"
                                 "steps.kvs:3: 1> say one\r\n"
                                 "d1: one\r\n"
                                 "steps.kvs:6: 2> say two\r\n"
                                 "d2: two\r\n"
                                 "steps.kvs:7: 3> lines\r\n"
                                 "4> say typed\r\n"
                                 "d4: typed\r\n"
                                 "Kalvos Error: The script file failed to be opened.\r\n"
                                 "    \r\n"
                                 "    File: "
                                 + folder + "missing.kvs\r\n";
    EXPECT_EQ(LogShown(), expected);
    EXPECT_EQ(std::string(SessionLogText()), expected);

    // The window follows the log while it is open, and a long reply is there whole.
    OpenAsCurrentFile(folder + "steps.kvs");
    const std::string longWord(250, 'w');
    TypeCommand(("say " + longWord).c_str());
    PumpMessages();
    EXPECT_NE(LogShown().find("d4: " + longWord + "\r\n"), std::string::npos) << LogShown();
    EXPECT_EQ(LogShown(), std::string(SessionLogText()));

    // Read-only, fixed-pitch; closing it loses nothing.
    HWND text = GetDlgItem(SessionLogWindow(), IDC_LOG_TEXT);
    EXPECT_TRUE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY);
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);
    Command(SessionLogWindow(), IDM_CLOSE_LOG);
    EXPECT_EQ(SessionLogWindow(), nullptr);
    TypeCommand("say after");
    Command(mainWindow, IDM_VIEW_SESSION_LOG);
    EXPECT_EQ(LogShown(), std::string(SessionLogText()));
    EXPECT_NE(LogShown().find("d5: after\r\n"), std::string::npos);
}

TEST_F(SessionLog, SaveWritesTheWholeLogAndNamesTheFile)
{
    OpenAsCurrentFile(folder + "steps.kvs");
    Command(mainWindow, IDM_VIEW_SESSION_LOG);
    const std::vector<SeenBox> seen = Command(SessionLogWindow(), IDM_SAVE_LOG, {IDOK}, folder + "run");
    ASSERT_EQ(seen.size(), 1u) << DescribeBoxes(seen);
    EXPECT_EQ(seen[0].caption, "Save Session Log As");
    EXPECT_EQ(ReadFileBytes(folder + "run.txt"), std::string(SessionLogText())) << "the default extension";
    EXPECT_EQ(StatusText(), "Session log saved to " + folder + "run.txt.");
}

// The sibling's name is taken by a folder, so the log cannot be written: the
// box says so, and the earlier file stays whole.
TEST_F(SessionLog, ASaveThatFailsSaysSoAndKeepsTheEarlierFile)
{
    OpenAsCurrentFile(folder + "steps.kvs");
    Command(mainWindow, IDM_VIEW_SESSION_LOG);
    WriteFileBytes(folder + "kept.txt", "kept");
    const std::string sibling = folder + "kept.txt~";
    ASSERT_TRUE(CreateDirectoryA(sibling.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::string before = StatusText();
    const std::vector<SeenBox> seen =
        Command(SessionLogWindow(), IDM_SAVE_LOG, {IDOK, IDYES, IDOK}, folder + "kept.txt");
    ASSERT_EQ(seen.size(), 3u) << DescribeBoxes(seen);
    EXPECT_EQ(seen[2].caption, "Kalvos Error");
    EXPECT_EQ(seen[2].text.rfind("The session log failed to be saved.\r\n\r\n" + folder + "kept.txt", 0), 0u)
        << seen[2].text;
    EXPECT_EQ(ReadFileBytes(folder + "kept.txt"), "kept");
    EXPECT_EQ(StatusText(), before) << "no save to name";
    RemoveDirectoryA(sibling.c_str());
}

TEST_F(SessionLog, CopyTakesTheSelectionOrTheWholeLog)
{
    OpenAsCurrentFile(folder + "steps.kvs");
    Command(mainWindow, IDM_VIEW_SESSION_LOG);
    auto clipboard = [] {
        std::string text;
        if (!OpenClipboard(nullptr))
            return text;
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    };
    Command(SessionLogWindow(), IDM_COPY_LOG);
    EXPECT_EQ(clipboard(), std::string(SessionLogText())) << "nothing selected: all of it";
    HWND text = GetDlgItem(SessionLogWindow(), IDC_LOG_TEXT);
    SendMessageA(text, EM_SETSEL, 0, 3);
    Command(SessionLogWindow(), IDM_COPY_LOG);
    EXPECT_EQ(clipboard(), "d0:");
    DWORD start = 9, end = 9;
    SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u) << "the selection stays";
}

// A first start shows the output area at the size kalvos-run takes by default.
TEST_F(SessionLog, TheRunnersDefaultOutputSizeIsTheFirstStartsOutputArea)
{
    RECT client = {};
    GetClientRect(GetDlgItem(mainWindow, IDC_OUTPUT), &client);
    const WindowSize size = DefaultOutputAreaSize();
    EXPECT_EQ(size.width, client.right);
    EXPECT_EQ(size.height, client.bottom);
}
