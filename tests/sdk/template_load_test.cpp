// The SDK's template, as built against the installed SDK, loaded by its own
// script in the installed host: what an author sees on the first try.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kStatusBarId = 10;
constexpr int kConsoleId = 22;

const std::string authorDir = WindowsPath(std::string("Z:") + KALVOS_SDK_TEST_DIR);

// The main window, or null after ending a program that shows none (an error box stops it first).
HWND MainWindowOrEnd(KalvosProcess& kalvos)
{
    HWND window = WaitForMainWindow(kalvos);
    if (window == nullptr)
        TerminateProcess(kalvos.info.hProcess, 1);
    return window;
}

// The author's loop: the DLL next to Kalvos.exe, then Kalvos.exe hello.kvs.
std::string ProgramFolderWith(const std::string& dll)
{
    const std::string folder = authorDir + "\\Kalvos\\";
    EXPECT_TRUE(CopyFileA(dll.c_str(), (folder + "hello.dll").c_str(), FALSE)) << dll;
    EXPECT_TRUE(CopyFileA((folder + "sdk\\template\\hello.kvs").c_str(), (folder + "hello.kvs").c_str(), FALSE));
    return folder;
}

// Where each way of building puts hello.dll (build_template.sh).
std::string BuildFolder(const std::string& build)
{
    if (build == "cmake")
        return "hello\\build";
    if (build == "cmake_cxx")
        return "hello_cxx\\build";
    return build;
}

class TemplateLoads : public testing::TestWithParam<std::string> {};

TEST_P(TemplateLoads, RunsItsScriptInTheInstalledHost)
{
    const std::string folder = ProgramFolderWith(authorDir + "\\" + BuildFolder(GetParam()) + "\\hello.dll");
    KalvosProcess kalvos = StartKalvos(folder, "hello.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Hello"), std::string::npos) << WindowText(window);
    EXPECT_EQ(ItemText(window, kConsoleId), "hello.dll is loaded. Type: hello NAME\r\nHello, world!\r\nHello, Kalvos!");
    EXPECT_EQ(ItemText(window, kStatusBarId), "d3: 2 greetings");
    TypeLine(window, "count me");
    EXPECT_EQ(WaitForStatus(window, "d4: Unknown command: try hello NAME or count"),
              "d4: Unknown command: try hello NAME or count");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// The README's loop: the script beside the freshly built DLL, opened by its path.
TEST(TemplateLoadsBesideItsScript, FromTheBuildFolder)
{
    const std::string program = authorDir + "\\Kalvos\\";
    DeleteFileA((program + "hello.dll").c_str());  // so only the build folder's copy can load
    const std::string build = authorDir + "\\hello\\build\\";
    // The template's build put its script there.
    ASSERT_NE(GetFileAttributesA((build + "hello.kvs").c_str()), INVALID_FILE_ATTRIBUTES);
    KalvosProcess kalvos = StartKalvos(program, "\"" + build + "hello.kvs\"");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d3: 2 greetings");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachBuild, TemplateLoads, testing::Values("cmake", "cmake_cxx", "plain_c", "plain_cxx"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
