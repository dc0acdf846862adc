// The debug plug-in driven by scripts and typed lines in the real program.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kStatusBarId = 10;

const char* const pauseText =
    "Need this box again?\r\n\"No\" lets scripting go on without box and \"Cancel\" stops it.";

// Writes a script whose first line names the DLL and whose commands start on the third line; each
// command must bring its own "\r\n". The file name is fixed, so a second call for the same folder
// replaces the first script.
std::string DebugScript(const std::string& folder, const char* commands)
{
    std::string path = folder + "debug-run.kvs";
    WriteFileBytes(path, "debug.dll\r\nKalvos Script Commands\r\n" + std::string(commands));
    return path;
}

TEST(E2EDebugPlugin, GoodBadGoodLeavesTheThirdCommandStatus)
{
    std::string folder = CopyProgramFolder("good-bad-good");
    // The bad line between the two good ones is counted as well, which is why the last reply
    // carries the number 3. No "stop" comes first, and the test expects no pause box to answer.
    KalvosProcess kalvos = StartKalvos(folder, DebugScript(folder, "good\r\nbad\r\ngood\r\n"));
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    // Read once, without waiting: the whole script must have run by the time the window is found.
    EXPECT_EQ(ItemText(window, kStatusBarId), "Kalvos Input 3: The Command handler is called.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EDebugPlugin, PauseBoxAfterStopAndCancelEndsTheScript)
{
    std::string folder = CopyProgramFolder("stop-bad");
    // If the script went on after Cancel, "good now" would put a reply numbered d3 in the status
    // bar.
    KalvosProcess kalvos = StartKalvos(folder, DebugScript(folder, "stop\r\nbad\r\ngood now\r\n"));
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Not ready!");
    EXPECT_EQ(BoxText(box), pauseText);
    PressButton(box, IDCANCEL);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    // The third line was never sent: the reply of the second stays.
    EXPECT_EQ(ItemText(window, kStatusBarId), "d2: Not ready!");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EDebugPlugin, NoAtThePauseBoxLetsTheScriptGoOnWithoutBoxes)
{
    std::string folder = CopyProgramFolder("stop-no");
    KalvosProcess kalvos = StartKalvos(folder, DebugScript(folder, "stop\r\nbad\r\nbad\r\nGood\r\n"));
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    PressButton(box, IDNO);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WaitForStatus(window, "d4: Error! A wrong token."), "d4: Error! A wrong token.");
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(E2EDebugPlugin, TypedLinesGetRepliesWithTheirNumbers)
{
    std::string folder = CopyProgramFolder("typed");
    KalvosProcess kalvos = StartKalvos(folder, "\"" + folder + "debug.dll\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Kalvos - DLL=" + folder + "debug.dll");
    struct Typed {
        const char* line;
        const char* status;
    } lines[] = {
        {"good now", "d1: Error! Wrong number of tokens."},
        {"Good", "d2: Error! A wrong token."},
        {"  bad  ", "d3: Not ready!"},
        {"good", "Kalvos Input 4: The Command handler is called."},
    };
    // Failed lines use up numbers too: three errors come first, so the one good line is Input 4.
    for (const Typed& typed : lines) {
        TypeLine(window, typed.line);
        EXPECT_EQ(WaitForStatus(window, typed.status), typed.status) << typed.line;
    }
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
