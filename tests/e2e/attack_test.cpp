// A plug-in that gives every service slot extreme, negative and null
// arguments, in the real program: the host stays up and responsive, and
// closes with exit code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kStatusBarId = 10;

bool Responds(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

TEST(E2EAttack, EverySlotWithExtremeArgumentsLeavesTheHostRunning)
{
    std::string folder = CopyProgramFolder("attack");
    ASSERT_TRUE(CopyFileA(FixturePath("fx_attack.dll").c_str(), (folder + "fx_attack.dll").c_str(), FALSE));
    std::string script = folder + "attack.kvs";
    WriteFileBytes(script, "fx_attack.dll\r\nKalvos Script Commands\r\nattack\r\n");
    KalvosProcess kalvos = StartKalvos(folder, "\"" + script + "\"");
    HWND window = WaitForMainWindow(kalvos, 120000);
    ASSERT_NE(window, nullptr) << "the host did not survive the attack at start-up";
    EXPECT_EQ(WaitForStatus(window, "d1: Attack survived."), "d1: Attack survived.");
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr) << "no box is left over";
    ASSERT_TRUE(Responds(window));

    // Once more, on whatever state the first attack left behind.
    TypeLine(window, "attack");
    EXPECT_EQ(WaitForStatus(window, "d2: Attack survived.", 120000), "d2: Attack survived.");
    ASSERT_TRUE(Responds(window));
    EXPECT_EQ(WindowText(window), "Kalvos - Script=" + script);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
