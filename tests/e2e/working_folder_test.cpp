// The working folder a plug-in's commands meet, where a relative path in a
// command leads: the real Kalvos.exe started in one folder with a script in
// another, then a script picked in the Load dialog from a third.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kLoadId = 3100;
constexpr int kStatusBarId = 10;

// A folder without its last separator, as the platform gives the working folder.
std::string Bare(std::string folder)
{
    folder.pop_back();
    return folder;
}

// A folder of the test holding fx_current.dll and a script that asks it for the working folder.
std::string ScriptFolder(const std::string& parent, const char* name)
{
    const std::string folder = parent + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA(FixturePath("fx_current.dll").c_str(), (folder + "fx_current.dll").c_str(), FALSE);
    WriteFileBytes(folder + "folder.kvs", "fx_current.dll\r\nKalvos Script Commands\r\nfolder\r\n");
    return folder;
}

// Waits until the status bar shows one of the two texts; returns what it shows last.
std::string WaitForEitherStatus(HWND window, const std::string& one, const std::string& other)
{
    std::string shown;
    for (int i = 0; i < 500; ++i) {
        shown = ItemText(window, kStatusBarId);
        if (shown == one || shown == other)
            break;
        Sleep(20);
    }
    return shown;
}

TEST(E2EWorkingFolder, IsWhereKalvosStartedUntilTheLoadDialogMovesIt)
{
    const std::string program = CopyProgramFolder("WorkingFolder", {"intro.kvs"});
    const std::string started = program + "started\\";
    CreateDirectoryA(started.c_str(), nullptr);
    const std::string first = ScriptFolder(program, "first");
    const std::string picked = ScriptFolder(program, "picked");

    KalvosProcess kalvos = StartKalvos(program, "\"" + first + "folder.kvs\"", started);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WaitForStatus(window, "d1: " + Bare(started)), "d1: " + Bare(started))
        << "neither the script's folder nor Kalvos's own";

    PostMessageA(window, WM_COMMAND, kLoadId, 0);
    ASSERT_TRUE(AnswerFileDialog(kalvos, "File Browser", picked + "folder.kvs"));
    // The platform's dialog leaves a folder it showed as the working folder:
    // under Wine the one it opened in, the current file's.
    const std::string shown = WaitForEitherStatus(window, "d1: " + Bare(first), "d1: " + Bare(picked));
    EXPECT_TRUE(shown == "d1: " + Bare(first) || shown == "d1: " + Bare(picked)) << shown;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
