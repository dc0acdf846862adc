// The real program closed normally on a disk with no room left: "conf" must
// come out of the failed save exactly as it was. full_disk.sh mounts the small
// disk, fills it and runs this test with the folder in KALVOS_FULL_DISK_FOLDER;
// it is disabled in plain runs, which have no such disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/conf_worked_example.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kSavePictureCommand = 3500;

TEST(E2EFullDisk, DISABLED_CloseOnAFullDiskKeepsConfAndSaysSo)
{
    const char* folderVariable = std::getenv("KALVOS_FULL_DISK_FOLDER");
    ASSERT_NE(folderVariable, nullptr) << "run by full_disk.sh";
    const std::string folder = WindowsPath(folderVariable) + "\\";
    const std::string before = ReadFileBytes(folder + "conf");
    ASSERT_EQ(before.size(), 57u) << "the worked example, written before the disk was filled";

    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    PostMessageA(kalvos.mainWindow, WM_CLOSE, 0, 0);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr) << "the failed save is reported";
    EXPECT_EQ(BoxText(box), "The configuration file failed to be opened.");
    PressButton(box, IDOK);
    EXPECT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0);

    EXPECT_EQ(ReadFileBytes(folder + "conf"), before) << "the good file is kept whole";
    EXPECT_EQ(GetFileAttributesA((folder + "conf~").c_str()), INVALID_FILE_ATTRIBUTES) << "no half file is left";
}

// A picture saved onto the full disk: the box names the file and the disk's
// reason, not the codecs' own code, and nothing of the file is left.
TEST(E2EFullDisk, DISABLED_PictureOnAFullDiskNamesTheFullDisk)
{
    const char* folderVariable = std::getenv("KALVOS_FULL_DISK_FOLDER");
    ASSERT_NE(folderVariable, nullptr) << "run by full_disk.sh";
    const std::string folder = WindowsPath(folderVariable) + "\\";
    KalvosProcess kalvos = StartKalvos(folder, "\"" + FixturePath("fx_stereo.dll") + "\"");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    const std::string picture = folder + "shot.png";
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kSavePictureCommand, 0);
    HWND dialog = WaitForFileDialogTitled(kalvos, "Save Picture As");
    ASSERT_TRUE(AnswerFileDialog(kalvos, "Save Picture As", picture));
    ASSERT_TRUE(WaitUntilGone(dialog));
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr) << "the failed save is reported";
    char reason[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL, 0, reason,
                   sizeof reason, nullptr);
    const std::string text = BoxText(box);
    EXPECT_NE(text.find(picture + "\r\n" + reason), std::string::npos) << text;
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_EQ(GetFileAttributesA(picture.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((picture + "~").c_str()), INVALID_FILE_ATTRIBUTES);
    // Closing cannot save conf either: that box is answered too.
    PostMessageA(kalvos.mainWindow, WM_CLOSE, 0, 0);
    if (HWND confBox = WaitForBox(kalvos))
        PressButton(confBox, IDOK);
    EXPECT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0);
}

}  // namespace
