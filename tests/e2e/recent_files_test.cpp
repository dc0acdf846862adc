// The recent files of the real program across restarts, kept in its "conf".
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kStatusBarId = 10;
constexpr int kFirstRecentId = 3120;

std::string WriteScript(const std::string& folder, const char* name, const char* command)
{
    std::string path = folder + name;
    WriteFileBytes(path, folder + "debug.dll\r\nKalvos Script Commands\r\n" + command + "\r\n");
    return path;
}

// Starts the program with arguments and closes it again at once.
void RunOnce(const std::string& folder, const std::string& arguments)
{
    KalvosProcess kalvos = StartKalvos(folder, arguments);
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

std::string ChooseRecent(const KalvosProcess& kalvos, int number, const std::string& title)
{
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kFirstRecentId + number - 1, 0);
    return WaitForTitle(kalvos.mainWindow, title, 5000);
}

TEST(E2ERecentFiles, ListSurvivesRestartsInOrder)
{
    std::string folder = CopyProgramFolder("recent-restart", {"intro.kvs"});
    std::string first = WriteScript(folder, "first.kvs", "bad");
    std::string second = WriteScript(folder, "second.kvs", "Good");
    RunOnce(folder, "\"" + first + "\"");
    RunOnce(folder, "\"" + second + "\"");
    std::string conf = ReadFileBytes(folder + "conf");
    std::string list = "KVx1\x02" + second + '\0' + first + '\0' + '\0';
    ASSERT_GT(conf.size(), list.size());
    EXPECT_EQ(conf.substr(conf.size() - list.size()), list);

    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos");
    EXPECT_EQ(ChooseRecent(kalvos, 2, "Kalvos - Script=" + first), "Kalvos - Script=" + first);
    EXPECT_EQ(ItemText(kalvos.mainWindow, kStatusBarId), "d1: Not ready!");
    // The chosen file went first, so &2 is now the other one.
    EXPECT_EQ(ChooseRecent(kalvos, 2, "Kalvos - Script=" + second), "Kalvos - Script=" + second);
    EXPECT_EQ(ItemText(kalvos.mainWindow, kStatusBarId), "d1: Error! A wrong token.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    conf = ReadFileBytes(folder + "conf");
    EXPECT_EQ(conf.substr(conf.size() - list.size()), list);
}

TEST(E2ERecentFiles, ConfCutToTheWorkedExampleSizeLoadsWithoutAMessage)
{
    std::string folder = CopyProgramFolder("recent-cut", {"intro.kvs"});
    std::string script = WriteScript(folder, "run.kvs", "bad");
    RunOnce(folder, "\"" + script + "\"");
    std::string conf = ReadFileBytes(folder + "conf");
    ASSERT_EQ(conf.size(), 57u + 4 + 1 + script.size() + 1 + 1)
        << "the settings, the marker, the list of one, the switches";
    WriteFileBytes(folder + "conf", conf.substr(0, 57));

    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr) << "no message 5730";
    // Sent, so the command has been handled when the call returns.
    SendMessageTimeoutA(kalvos.mainWindow, WM_COMMAND, kFirstRecentId, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos") << "the list is empty";
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    EXPECT_EQ(ReadFileBytes(folder + "conf"), conf.substr(0, 57)) << "an empty list adds nothing";
}

// Bytes after the hot key without the marker, as a file of another program
// or an older build may hold them, are ignored: no menu entry, no message,
// and the next save drops them.
TEST(E2ERecentFiles, UnmarkedTailAfterTheHotKeyIsIgnored)
{
    std::string folder = CopyProgramFolder("recent-junk", {"intro.kvs"});
    RunOnce(folder, "");
    std::string settings = ReadFileBytes(folder + "conf");
    ASSERT_EQ(settings.size(), 57u) << "the settings alone";
    WriteFileBytes(folder + "conf", settings + std::string("\x01junk\0", 6));

    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr) << "no message 5730";
    SendMessageTimeoutA(kalvos.mainWindow, WM_COMMAND, kFirstRecentId, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr) << "no entry named junk to open";
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    EXPECT_EQ(ReadFileBytes(folder + "conf"), settings);
}

}  // namespace
