// Pravix in the real program: the console and the file "data", byte for byte
// against a solution computed here on its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/pravix_data.h"

namespace {

// Runs scripted solves and checks the console text, then compares the file "data" with a result
// computed from the same m, r and n. A separate test types faulty lines by hand and checks where
// each error appears: in the status bar reply or in the console.
constexpr int kStatusBarId = 10;

// The numbers must agree with the commands. Where a script sets no r or N, as in pravix-80, they
// hold the values expected by default, 0.1 and 10.
struct PravixRun {
    const char* name;
    const char* commands;
    int m;
    double r;
    int n;
    const char* lastConsoleLine;
};

class E2EPravix : public ::testing::TestWithParam<PravixRun> {};

TEST_P(E2EPravix, WritesTheSolutionAndReportsInTheConsole)
{
    const PravixRun& run = GetParam();
    std::string folder = CopyProgramFolder(run.name, {"intro.kvs"});
    std::string script = folder + "solve.kvs";
    // The library line comes first, then the header line, then the commands, each ended by CRLF.
    WriteFileBytes(script, std::string("Pravix.dll\r\nKalvos Script Commands\r\n") + run.commands);
    KalvosProcess kalvos = StartKalvos(folder, script);
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    std::string console = ItemText(window, kConsoleId);
    EXPECT_NE(console.rfind(run.lastConsoleLine), std::string::npos) << console;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    // Read after the exit, so the program can no longer be writing it. The pravix-r0 case gets
    // here too: running out of iterations must still leave a file.
    EXPECT_EQ(ReadFileBytes(folder + "data"), ExpectedPravixData(run.m, run.r, run.n));
}

INSTANTIATE_TEST_SUITE_P(
    Solve, E2EPravix,
    ::testing::Values(PravixRun{"pravix-80", "m 80\r\ns\r\n", 80, 0.1, 10, "File saved."},
                      PravixRun{"pravix-tight", "m 50\r\nr 0.0001\r\nN 3\r\ns\r\n", 50, 0.0001, 3, "File saved."},
                      PravixRun{"pravix-r0", "m 20\r\nr 0\r\ns\r\n", 20, 0.0, 10, "Error! More iterations needed."},
                      PravixRun{"pravix-m1", "m 1\r\ns\r\n", 1, 0.1, 10, "File saved."}),
    [](const auto& info) { return TestCaseName(info.param.name); });

TEST(E2EPravixErrors, RepliesAndConsoleMessagesForWrongInput)
{
    std::string folder = CopyProgramFolder("pravix-errors", {"intro.kvs"});
    KalvosProcess kalvos = StartKalvos(folder, "\"" + folder + "Pravix.dll\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    TypeLine(window, "m");
    EXPECT_EQ(WaitForStatus(window, "d1: Error! Wrong number of tokens."), "d1: Error! Wrong number of tokens.");
    // Two tokens, as in the accepted "m 80", so here the capital letter is what gets refused.
    TypeLine(window, "M 10");
    EXPECT_EQ(WaitForStatus(window, "d2: Error! A wrong token."), "d2: Error! A wrong token.");
    TypeLine(window, "s");
    // Waiting for the third line's status means the command was handled before the console is
    // read.
    WaitForStatus(window, "Kalvos Input 3: The Command handler is called.");
    std::string console = ItemText(window, kConsoleId);
    EXPECT_NE(console.find("Error! No grid"), std::string::npos) << console;
    EXPECT_EQ(GetFileAttributesA((folder + "data").c_str()), INVALID_FILE_ATTRIBUTES) << "no data without a grid";
    EXPECT_EQ(ItemText(window, kStatusBarId), "Kalvos Input 3: The Command handler is called.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
