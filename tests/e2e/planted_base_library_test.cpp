// A copy of orvane.dll planted in the working folder or on PATH, where the
// program folder has none: neither Kalvos nor kalvos-setup may run it. The
// planted copy is the recording stand-in, which notes in its log when it
// loads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kStatusBarId = 10;

struct PlantCase {
    const char* name;
    bool inProgramFolder;  // the control: there it must load
    bool inWorkingFolder;
    bool onPath;
};

class PlantedBaseLibrary : public ::testing::TestWithParam<PlantCase> {
protected:
    // folder: the program folder without its base library; work: the
    // working folder; path: a folder put first on PATH.
    void SetUp() override
    {
        const PlantCase& c = GetParam();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string name = "planted-" + test.substr(0, test.find('/')) + "-" + c.name;
        folder = CopyProgramFolder(name.c_str(), {"orvane.dll", "lib\\orvane.dll", "intro.kvs"});
        CopyFileA(ProgramPath("kalvos-setup.exe").c_str(), (folder + "kalvos-setup.exe").c_str(), FALSE);
        work = folder + "work\\";
        std::string path = folder + "path\\";
        CreateDirectoryA(work.c_str(), nullptr);
        CreateDirectoryA(path.c_str(), nullptr);
        std::string planted = FixturePath("orvane-recording/orvane.dll");
        if (c.inProgramFolder)
            ASSERT_TRUE(CopyFileA(planted.c_str(), (folder + "orvane.dll").c_str(), FALSE));
        if (c.inWorkingFolder)
            ASSERT_TRUE(CopyFileA(planted.c_str(), (work + "orvane.dll").c_str(), FALSE));
        if (c.onPath)
            ASSERT_TRUE(CopyFileA(planted.c_str(), (path + "orvane.dll").c_str(), FALSE));
        char oldPath[32768] = "";
        GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
        SetEnvironmentVariableA("PATH", (path + ";" + oldPath).c_str());
        log = folder + "calls.log";
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());
    }

    // Starts a program of the folder in the working folder.
    PROCESS_INFORMATION Start(const char* program)
    {
        std::string commandLine = "\"" + folder + program + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        EXPECT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, work.c_str(),
                                   &startup, &info));
        return info;
    }

    bool Loaded() { return ReadFileBytes(log).find("attach") != std::string::npos; }

    std::string folder, work, log;
};

TEST_P(PlantedBaseLibrary, KalvosStartsWithoutTheCopy)
{
    KalvosProcess kalvos = {Start("Kalvos.exe"), nullptr};
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, kStatusBarId), "No DLL is loaded.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
    EXPECT_EQ(Loaded(), GetParam().inProgramFolder) << ReadFileBytes(log);
}

TEST_P(PlantedBaseLibrary, SetupRunsWithoutTheCopy)
{
    PROCESS_INFORMATION setup = Start("kalvos-setup.exe");
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(setup.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(setup.hProcess, &exitCode);
    else
        TerminateProcess(setup.hProcess, 1);
    CloseHandle(setup.hProcess);
    CloseHandle(setup.hThread);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(Loaded(), GetParam().inProgramFolder) << ReadFileBytes(log);
}

INSTANTIATE_TEST_SUITE_P(E2E, PlantedBaseLibrary,
                         ::testing::Values(PlantCase{"working-folder", false, true, false},
                                           PlantCase{"path", false, false, true}, PlantCase{"both", false, true, true},
                                           PlantCase{"program-folder", true, true, true}),
                         [](const auto& info) { return TestCaseName(info.param.name); });

}  // namespace
