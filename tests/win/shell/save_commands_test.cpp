// File > Save Commands as Script: greyed without a plug-in, the Save dialog
// answered as a user would, the written script, and its replay.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

// Saves the session's commands through the real menu command and dialog, then reads the file back.
// Save returns the boxes that appeared, so their number and captions tell a plain save from a
// refusal, a cancel or an error. One test also opens the saved script and compares its status and
// fixture log with the first session's. SaveItemGreyed reads the menu without sending
// WM_INITMENUPOPUP first, so the item must already be right as soon as a plug-in comes or goes.
bool SaveItemGreyed() { return GetMenuState(GetMenu(mainWindow), IDM_SAVE_SCRIPT, MF_BYCOMMAND) & MF_GRAYED; }

std::string LoadedModulePath()
{
    // lstrcpynA copies at most MAX_PATH - 1 characters and adds the terminator.
    char path[MAX_PATH] = "";
    // The user's file, not the copy that the loader mapped for it.
    lstrcpynA(path, SessionPluginPath(), MAX_PATH);
    return path;
}

// The script's lines after its first, the dated comment.
std::string AfterComment(const std::string& script)
{
    // The first line holds the time of saving and cannot be compared exactly. For "x\r\nA\r\n" the
    // break is at 1, and skipping its two characters leaves "A\r\n"; a text without a break gives
    // an empty string.
    std::size_t end = script.find("\r\n");
    return end == std::string::npos ? "" : script.substr(end + 2);
}

class SaveCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Null removes the variable from the whole process, so a value set earlier in the run does
        // not carry over.
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        folder = FolderForThisTest("save-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override { CloseTestHost(); }

    // File > Save Commands as Script..., the dialog answered with the name.
    std::vector<SeenBox> Save(const std::string& name, std::vector<int> answers = {IDOK})
    {
        // The answerer must exist before the command is sent: SendMessageA does not return until
        // the modal dialog has closed.
        BoxAnswerer answer(answers, name);
        SendMessageA(mainWindow, WM_COMMAND, IDM_SAVE_SCRIPT, 0);
        PumpMessages();
        return answer.Seen();
    }

    std::string folder;
};

TEST_F(SaveCommands, ItemIsGreyedWithoutAPlugin)
{
    EXPECT_TRUE(SaveItemGreyed());
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    EXPECT_FALSE(SaveItemGreyed());
    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    EXPECT_TRUE(SaveItemGreyed());
    // Greying stops only a user's choice from the menu. The command sent here bypasses it, so the
    // handler itself must refuse.
    EXPECT_TRUE(Save(folder + "none.kvs").empty()) << "without a plug-in no dialog opens";
    EXPECT_EQ(GetFileAttributesA((folder + "none.kvs").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SaveCommands, WritesTheLinesTypedSinceTheLoad)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("reply before");
    ReloadCurrentFile();  // a new load starts a new record
    // Outer spaces are dropped but the double space inside stays, the blank line is not recorded,
    // and the repeated command is kept twice.
    TypeCommand("  reply  two ");
    TypeCommand("   ");
    TypeCommand("quiet");
    TypeCommand("quiet");
    std::vector<SeenBox> seen = Save(folder + "saved");
    ASSERT_EQ(seen.size(), 1u) << DescribeBoxes(seen);
    EXPECT_EQ(seen[0].caption, "Save Commands as Script");

    std::string script = ReadFileBytes(folder + "saved.kvs");
    ASSERT_FALSE(script.empty()) << "the default extension is kvs";
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(script.rfind(" Commands typed into Kalvos, saved on ", 0), 0u) << script;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char year[8];
    snprintf(year, sizeof year, "%04u-", now.wYear);
    EXPECT_NE(script.find(year), std::string::npos) << script;
    EXPECT_EQ(AfterComment(script),
              LoadedModulePath() + "\r\nKalvos Script Commands\r\nreply  two\r\nquiet\r\nquiet\r\n");
}

TEST_F(SaveCommands, OpeningTheSavedScriptReplaysTheSession)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("reply one");
    TypeCommand("quiet");
    TypeCommand("reply three");
    TypeCommand("quiet");
    std::string statusAtSave = StatusText();
    ASSERT_EQ(statusAtSave, CommandStatusText(4));
    ASSERT_EQ(Save(folder + "replay.kvs").size(), 1u);
    // The log is read before the unload and switched after it, so neither compared text holds that
    // unload's entries.
    std::string session = FixtureLog();

    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    UseFixtureLog(folder + "replay-log.txt");
    OpenAsCurrentFile(folder + "replay.kvs");
    EXPECT_EQ(StatusText(), statusAtSave);
    EXPECT_EQ(FixtureLog(), session);
    EXPECT_EQ(WindowTitle(), "Kalvos - Script=" + folder + "replay.kvs");
}

// A long script's session is saved whole, however many lines it sent: the
// crash report's limit on lines is not the saved script's.
TEST_F(SaveCommands, LongScriptSessionIsSavedWhole)
{
    constexpr int kLines = 2500;
    std::string script = FixturePath("fx_current.dll") + "\r\nKalvos Script Commands\r\n";
    std::string expectedLines;
    for (int i = 1; i <= kLines; ++i) {
        // The number makes each line distinct, so a lost or reordered one would show.
        const std::string line = "quiet " + std::to_string(i);
        script += line + "\r\n";
        expectedLines += line + "\r\n";
    }
    WriteFileBytes(folder + "long.kvs", script);
    OpenAsCurrentFile(folder + "long.kvs");
    TypeCommand("reply last");
    ASSERT_EQ(Save(folder + "long-session.kvs").size(), 1u);
    const std::string saved = ReadFileBytes(folder + "long-session.kvs");
    // One unbroken match from the heading to the typed line proves that all 2500 script lines are
    // there in order, with nothing between them.
    EXPECT_NE(saved.find("Kalvos Script Commands\r\n" + expectedLines + "reply last\r\n"), std::string::npos)
        << saved.substr(0, 300);
}

TEST_F(SaveCommands, CancelWritesNothing)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("quiet");
    std::vector<SeenBox> seen = Save(folder + "cancelled.kvs", {IDCANCEL});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(GetFileAttributesA((folder + "cancelled.kvs").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SaveCommands, AFileThatCannotBeWrittenSaysSo)
{
    std::string locked = folder + "locked.kvs";
    WriteFileBytes(locked, "kept\r\n");
    // Held open without sharing, as another program may hold it.
    HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("quiet");
    // The answers are for the Save dialog, the question about replacing the existing file, and the
    // error box.
    std::vector<SeenBox> seen = Save(locked, {IDOK, IDYES, IDOK});
    // The handle shares nothing, so it must be closed before the file can be read back. Closing it
    // ahead of the assertion also releases it when that assertion ends the test.
    CloseHandle(held);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().caption, "Kalvos Error") << DescribeBoxes(seen);
    // The file and the system's reason, after the specified sentence.
    const std::string head = "The script file failed to be saved.\r\n\r\n" + locked + "\r\n";
    EXPECT_EQ(seen.back().text.rfind(head, 0), 0u) << DescribeBoxes(seen);
    // The text must exceed the head by more than two characters, so a bare line break does not
    // count as a reason.
    EXPECT_GT(seen.back().text.size(), head.size() + 2) << "a reason follows the name";
    EXPECT_EQ(ReadFileBytes(locked), "kept\r\n");
}

}  // namespace
