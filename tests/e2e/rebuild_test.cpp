// The real program and a plug-in that is rebuilt while it is loaded: the DLL
// stays free to be written and deleted, a new build runs by itself once its
// file has settled, a burst of writes is one Reload, a build that faults at
// load can go back to the one that worked, and no copy outlives the program.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kReloadCommand = 3101;
constexpr int kReloadWhenRebuilt = 3202;
constexpr int kLoadCopies = 3203;
constexpr int kStatusBarId = 10;

// The copies of plug.dll that lie in folder.
std::vector<std::string> CopiesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "plug.kalvos-*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.emplace_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// The switches byte that "conf" keeps behind its marker and the recent
// files; 0 when the file has none (every switch at its default). Menus cannot
// be read from another process under Wine, so the file tells what the items
// were when the program closed.
int ConfSwitches(const std::string& conf)
{
    const std::size_t marker = conf.find("KVx1");
    if (marker == std::string::npos || marker + 4 >= conf.size())
        return 0;
    std::size_t at = marker + 4;
    int paths = static_cast<unsigned char>(conf[at++]);
    while (paths-- > 0 && at < conf.size())
        at = conf.find('\0', at) + 1;
    return at < conf.size() ? static_cast<unsigned char>(conf[at]) : 0;
}

constexpr int kOwnFileSwitch = 0x02;
constexpr int kIgnoreRebuildsSwitch = 0x04;

int StatusParts(HWND window) { return static_cast<int>(SendMessageA(GetDlgItem(window, kStatusBarId), SB_GETPARTS, 0, 0)); }

// Writes the build over the DLL as a linker might: the file emptied, then
// filled in pieces.
void WriteBuildInPieces(const std::string& build, const std::string& target)
{
    const std::string bytes = ReadFileBytes(FixturePath(build.c_str()));
    HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min(kPiece, bytes.size() - at));
        WriteFile(file, bytes.data() + at, size, &written, nullptr);
        FlushFileBuffers(file);
    }
    CloseHandle(file);
}

class E2ERebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = CopyProgramFolder(
            TestCaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str(), {"intro.kvs"});
        work = folder + "work\\";
        CreateDirectoryA(work.c_str(), nullptr);
        dll = work + "plug.dll";
        ASSERT_TRUE(CopyFileA(FixturePath("fx_build_a.dll").c_str(), dll.c_str(), FALSE));
        // The library line as an author writes it: the DLL beside the script.
        WriteFileBytes(work + "plug.kvs", "plug.dll\r\nKalvos Script Commands\r\nversion\r\n");
        log = folder + "log.txt";
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", nullptr);
        EndKalvos(kalvos);
    }

    void Start(const std::string& firstReply = "d1: build A")
    {
        kalvos = StartKalvos(folder, "\"" + work + "plug.kvs\"");
        ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
        ASSERT_EQ(WaitForStatus(kalvos.mainWindow, firstReply), firstReply);
    }

    void Exit()
    {
        EXPECT_EQ(CloseAndWait(kalvos), 0u);
        CloseHandle(kalvos.info.hThread);
        CloseHandle(kalvos.info.hProcess);
        kalvos.info.hProcess = nullptr;
    }

    // Exit, then the builds that were loaded, in order, and no copy left.
    void ExitAfterLoads(const std::string& loads)
    {
        Exit();
        EXPECT_EQ(ReadFileBytes(log), loads);
        EXPECT_EQ(CopiesIn(work), std::vector<std::string>{}) << "a copy outlived the program";
    }

    void WriteBuild(const char* fixture) { ASSERT_TRUE(CopyFileA(FixturePath(fixture).c_str(), dll.c_str(), FALSE)); }

    // The build written over the DLL, and the box that it brings.
    HWND BoxForBuild(const char* fixture)
    {
        WriteBuild(fixture);
        return WaitForBox(kalvos);
    }

    // The replayed script's reply of that build.
    void WaitForBuildReply(const char* build)
    {
        const std::string reply = std::string("d1: build ") + build;
        EXPECT_EQ(WaitForStatus(kalvos.mainWindow, reply), reply);
    }

    int Switches() { return ConfSwitches(ReadFileBytes(folder + "conf")) & (kOwnFileSwitch | kIgnoreRebuildsSwitch); }

    std::string folder;
    std::string work;
    std::string dll;
    std::string log;
    KalvosProcess kalvos = {};
};

TEST_F(E2ERebuild, TheLoadedDllCanBeWrittenAndDeletedAndANewBuildRunsWithNoKeyPressed)
{
    // A copy that an earlier run left behind goes at start-up.
    ASSERT_TRUE(CopyFileA(dll.c_str(), (work + "plug.kalvos-7.dll").c_str(), FALSE));
    Start();
    EXPECT_EQ(CopiesIn(work).size(), 1u) << "the stale copy stays";
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos - Script=" + work + "plug.kvs");
    EXPECT_EQ(StatusPartText(kalvos, 1).rfind("Build of ", 0), 0u) << StatusPartText(kalvos, 1);

    HANDLE writer = CreateFileA(dll.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "opening the loaded DLL for writing: error " << GetLastError();
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    EXPECT_TRUE(DeleteFileA(dll.c_str())) << "deleting the loaded DLL: error " << GetLastError();

    WriteBuild("fx_build_b.dll");
    WaitForBuildReply("B");
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos - Script=" + work + "plug.kvs");
    // A plug-in asking for its own module's name gets the copy's. Build A's
    // copy, kept for a way back until B had run, had the first number.
    TypeLine(kalvos.mainWindow, "module");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d2: plug.kalvos-2.dll"), "d2: plug.kalvos-2.dll");
    ExitAfterLoads("Load A\nLoad B\n");
    EXPECT_EQ(Switches(), 0) << "both options are on by default";
}

TEST_F(E2ERebuild, TenQuickWritesOfOneBuildAreOneReload)
{
    Start();
    for (int write = 0; write < 10; ++write)
        WriteBuildInPieces("fx_build_b.dll", dll);
    WaitForBuildReply("B");
    // Any further Reload of that burst would come before the next build's.
    WriteBuildInPieces("fx_build_a.dll", dll);
    WaitForBuildReply("A");
    ExitAfterLoads("Load A\nLoad B\nLoad A\n");
}

TEST_F(E2ERebuild, ASavedScriptRunsAgainByItself)
{
    Start();
    WriteFileBytes(work + "plug.kvs", "plug.dll\r\nKalvos Script Commands\r\nversion\r\nversion\r\n");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d2: build A"), "d2: build A");
    ExitAfterLoads("Load A\nLoad A\n");
}

TEST_F(E2ERebuild, ABuildThatFaultsAtLoadAsksAndYesGoesBackToTheBuildThatWorked)
{
    Start();
    HWND box = BoxForBuild("fx_build_fault.dll");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Kalvos Plug-in Fault");
    const std::string text = BoxText(box);
    const std::string facts = "The plug-in plug.dll faulted in KalvosH_Load.\r\n"
                              "Exception: access violation (0xC0000005)\r\nAddress: plug.dll+0x";
    EXPECT_EQ(text.substr(0, facts.size()), facts) << text;
    EXPECT_NE(text.find(" is new. The build of "), std::string::npos) << text;
    EXPECT_NE(text.find("go back to it?"), std::string::npos) << text;
    EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
    EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
    EXPECT_EQ(StatusParts(kalvos.mainWindow), 1) << "a build is named while none is loaded";
    PressButton(box, IDYES);
    WaitForBuildReply("A");
    EXPECT_EQ(StatusPartText(kalvos, 1).rfind("Build of ", 0), 0u) << StatusPartText(kalvos, 1);
    EXPECT_EQ(WindowText(kalvos.mainWindow), "Kalvos - Script=" + work + "plug.kvs");

    // The faulting build is still the file: the next build fixes it.
    WriteBuild("fx_build_b.dll");
    WaitForBuildReply("B");
    ExitAfterLoads("Load A\nLoad F\nLoad A\nLoad B\n");
}

TEST_F(E2ERebuild, ABuildThatIsNoDllAsksInItsLoadErrorToo)
{
    Start();
    // A link that stopped half-way.
    WriteFileBytes(dll, ReadFileBytes(FixturePath("fx_build_b.dll")).substr(0, 200));
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Kalvos Error");
    const std::string text = BoxText(box);
    EXPECT_EQ(text.rfind("The DLL specified in the script failed to be loaded.", 0), 0u) << text;
    EXPECT_NE(text.find("It is not a DLL, or the file is truncated."), std::string::npos) << text;
    EXPECT_NE(text.find("go back to it?"), std::string::npos) << text;
    PressButton(box, IDYES);
    WaitForBuildReply("A");
    ExitAfterLoads("Load A\nLoad A\n");
}

// A DLL that is gone is waited for, not reloaded; a Reload by hand then
// offers the build that worked.
TEST_F(E2ERebuild, ADeletedDllReloadedByHandCanGoBack)
{
    Start();
    ASSERT_TRUE(DeleteFileA(dll.c_str()));
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    const std::string text = BoxText(box);
    EXPECT_EQ(text.rfind("The DLL specified in the script failed to be loaded.", 0), 0u) << text;
    EXPECT_NE(text.find("The DLL file is gone. The build of "), std::string::npos) << text;
    PressButton(box, IDYES);
    WaitForBuildReply("A");
    ExitAfterLoads("Load A\nLoad A\n");
}

TEST_F(E2ERebuild, NoLeavesNoPluginAndTheNextBuildStillRunsByItself)
{
    Start();
    HWND box = BoxForBuild("fx_build_fault.dll");
    ASSERT_NE(box, nullptr);
    PressButton(box, IDNO);
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "No DLL is loaded."), "No DLL is loaded.");
    WriteBuild("fx_build_b.dll");
    WaitForBuildReply("B");
    ExitAfterLoads("Load A\nLoad F\nLoad B\n");
}

// With both options off the plug-in loads from its own file, which the
// platform then keeps from being written, and nothing is watched.
TEST_F(E2ERebuild, WithTheOptionsOffTheDllIsItsOwnFileAndIsNotWatched)
{
    Start();
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadWhenRebuilt, 0);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kLoadCopies, 0);
    Exit();
    EXPECT_EQ(Switches(), kOwnFileSwitch | kIgnoreRebuildsSwitch);
    Start();
    EXPECT_EQ(StatusParts(kalvos.mainWindow), 1) << "no build is named";
    TypeLine(kalvos.mainWindow, "module");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d2: plug.dll"), "d2: plug.dll");
    HANDLE writer = CreateFileA(dll.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "the loaded DLL was opened for writing";
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    ExitAfterLoads("Load A\nLoad A\n");
    EXPECT_EQ(Switches(), kOwnFileSwitch | kIgnoreRebuildsSwitch) << "the options stay off";
}

}  // namespace
