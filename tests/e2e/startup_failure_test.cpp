// A program whose main dialog cannot be created ends with a failure code
// instead of running a message loop with no window.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"

namespace {

TEST(E2EStartupFailure, MissingMainDialogEndsWithNonZeroExitCode)
{
    std::string folder = CopyProgramFolder("no-dialog");
    std::string broken = WindowsPath(std::string("Z:") + KALVOS_WITHOUT_RESOURCES);
    ASSERT_TRUE(CopyFileA(broken.c_str(), (folder + "Kalvos.exe").c_str(), FALSE)) << broken;
    KalvosProcess kalvos = StartKalvos(folder, "");
    ASSERT_NE(kalvos.info.hProcess, nullptr);
    ASSERT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0) << "the program kept waiting";
    DWORD exitCode = 0;
    GetExitCodeProcess(kalvos.info.hProcess, &exitCode);
    EXPECT_NE(exitCode, 0u);
    CloseHandle(kalvos.info.hThread);
    CloseHandle(kalvos.info.hProcess);
}

}  // namespace
