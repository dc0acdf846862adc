// Platform libraries that the host loads while it runs (the file dialogs'
// comdlg32, OpenGL's glu32) planted beside the program: the host must take
// the system's own. The planted copies are the recording stand-in, which
// notes in its log when it loads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kLoadCommand = 3100;

TEST(E2EPlantedSystemLibraries, FileDialogAndOpenGLTakeTheSystemCopies)
{
    std::string folder = CopyProgramFolder("planted-system", {"intro.kvs"});
    for (const char* file : {"stereo.dll", "stereo.kvs"})
        ASSERT_TRUE(CopyFileA(ProgramPath(file).c_str(), (folder + file).c_str(), FALSE)) << file;
    const std::string planted = FixturePath("orvane-recording/orvane.dll");
    for (const char* library : {"comdlg32.dll", "glu32.dll"})
        ASSERT_TRUE(CopyFileA(planted.c_str(), (folder + library).c_str(), FALSE)) << library;
    const std::string log = folder + "calls.log";
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());

    KalvosProcess kalvos = StartKalvos(folder, "\"" + folder + "stereo.kvs\"");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kLoadCommand, 0);
    HWND dialog = WaitForFileDialog(kalvos);
    ASSERT_NE(dialog, nullptr) << "the Load dialog opens";
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    WaitUntilGone(dialog);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", nullptr);
    EXPECT_EQ(ReadFileBytes(log), "") << "a planted library was loaded";
}

}  // namespace
