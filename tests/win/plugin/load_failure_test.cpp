// A DLL that fails to load says why after the specified first sentence; a
// plug-in named with its folder finds the DLLs it needs beside it; DllMain's
// faults at load and at release are named like any other.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

// This sentence opens the box for a DLL opened directly; the next one is for a DLL named on the
// first line of a script. Both include the blank line that follows them, because the tests compare
// the box text from its first character.
const std::string kLibraryFailed = "The DLL file failed to be loaded.\r\n\r\n";
const std::string kScriptFailed = "The DLL specified in the script failed to be loaded.\r\n\r\n";

class LoadFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so a value set by an earlier test would
        // still be there.
        SetEnvironmentVariableA("KALVOS_FIXTURE_FAULT", nullptr);
        folder = FolderForThisTest("load-failure-");
        SetCrashReportPath((folder + "crash.txt").c_str());
        // The path names nothing that exists, so the host starts with no plug-in. A failed ASSERT
        // here skips the test body, but TearDown still runs.
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        CloseTestHost();
        SetCrashReportPath(nullptr);
    }
    std::string folder;
};

struct CauseCase {
    const char* what;
    std::string dll;
    // It is cut short where the rest depends on the build: the name of a missing runtime library,
    // or the offset of a fault inside its module.
    std::string cause;  // the box's text after the first sentence, or its start
};

TEST_F(LoadFailure, TheBoxKeepsItsFirstSentenceAndAddsTheCause)
{
    const CauseCase cases[] = {
        {"no such file", "Z:\\no\\such\\plugin.dll", "The file Z:\\no\\such\\plugin.dll was not found."},
        {"runtime DLL missing", FixturePath("mistakes\\mistake_runtime.dll"), "It needs lib"},
        {"64-bit", FixturePath("mistakes\\mistake_64bit.dll"), "It is a 64-bit DLL; Kalvos loads 32-bit (i686) DLLs."},
        {"a text file", FixturePath("not-a-dll\\text.dll"), "It is not a DLL, or the file is truncated."},
        {"truncated", FixturePath("truncated.dll"), "It is not a DLL, or the file is truncated."},
        {"DllMain says no", FixturePath("fx_init_fails.dll"), "Its initialisation (DllMain) failed."},
        {"DllMain faults", FixturePath("fx_fault_attach.dll"),
         "Its initialisation (DllMain) faulted: access violation (0xC0000005) at fx_fault_attach.dll+0x"},
    };
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so Seen() holds the boxes of this load alone and the count of
        // one is exact.
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(c.dll);
        // This must be an ASSERT, because the lines below index the first box and would read past
        // the end of an empty list.
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_EQ(boxes.Seen()[0].caption, "Kalvos Error");
        // The DLL as written comes first, then the cause.
        const std::string expected = kLibraryFailed + "DLL as written: " + c.dll + "\r\n" + c.cause;
        // Only the start is compared. If the box text is shorter than the expected one, substr
        // returns what there is and the comparison fails with the full text printed; it does not
        // throw.
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, expected.size()), expected) << boxes.Seen()[0].text;
        EXPECT_FALSE(IsPluginLoaded());
        EXPECT_EQ(StatusText(), "No DLL is loaded.");
    }
    // The missing DLL is named in full.
    BoxAnswerer boxes({IDOK});
    // The table's cause for this DLL stops at "It needs lib", so the same load is repeated to
    // check the end of that sentence, which follows the library's name.
    OpenAsCurrentFile(FixturePath("mistakes\\mistake_runtime.dll"));
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_NE(boxes.Seen()[0].text.find(".dll, which was found neither beside it, nor beside Kalvos, nor in the "
                                        "system folders."),
              std::string::npos)
        << boxes.Seen()[0].text;
}

TEST_F(LoadFailure, AScriptsLibraryGetsItsCauseToo)
{
    const std::string script = folder + "wide.kvs";
    // A script is the library's path, the marker line, then the commands. The library fails here,
    // so "quiet" has no plug-in to go to.
    WriteFileBytes(script, FixturePath("mistakes\\mistake_64bit.dll") + "\r\nKalvos Script Commands\r\nquiet\r\n");
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(script);
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    // The whole text is compared, not just its start, so anything added after the cause would fail
    // the test.
    EXPECT_EQ(boxes.Seen()[0].text, kScriptFailed + "DLL as written: " + FixturePath("mistakes\\mistake_64bit.dll")
                                        + "\r\nIt is a 64-bit DLL; Kalvos loads 32-bit (i686) DLLs.");
}

// The cause comes from the file the loader took: a bare name that the
// platform's search finds on PATH gives the same cause from any working
// folder, and a file that is there but cannot be read is not "not found".
TEST_F(LoadFailure, TheCauseComesFromTheFileTheLoaderTook)
{
    const std::string onPath = folder + "on-path\\";
    ASSERT_TRUE(CreateDirectoryA(onPath.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileA(FixturePath("mistakes\\mistake_64bit.dll").c_str(), (onPath + "wide_on_path.dll").c_str(),
                          FALSE));
    char path[32768] = "";
    GetEnvironmentVariableA("PATH", path, sizeof path);
    SetEnvironmentVariableA("PATH", (onPath + ";" + path).c_str());
    char working[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, working);
    const std::string script = folder + "wide.kvs";
    WriteFileBytes(script, "wide_on_path.dll\r\nKalvos Script Commands\r\nquiet\r\n");
    const std::string wide = "\r\nIt is a 64-bit DLL; Kalvos loads 32-bit (i686) DLLs.";
    for (const std::string& from : {folder, onPath, std::string(working)}) {
        SCOPED_TRACE("started in " + from);
        SetCurrentDirectoryA(from.c_str());
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(script);
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        const std::string& text = boxes.Seen()[0].text;
        EXPECT_EQ(text.substr(0, kScriptFailed.size()), kScriptFailed) << text;
        EXPECT_GE(text.size(), wide.size());
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), wide.size())), wide) << text;
    }
    SetCurrentDirectoryA(working);
    SetEnvironmentVariableA("PATH", path);

    const std::string locked = folder + "locked.dll";
    ASSERT_TRUE(CopyFileA(FixturePath("fx_current.dll").c_str(), locked.c_str(), FALSE));
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(locked);
    CloseHandle(holder);
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    const std::string expected =
        kLibraryFailed + "DLL as written: " + locked + "\r\nThe file " + locked + " is there but could not be read";
    EXPECT_EQ(boxes.Seen()[0].text.substr(0, expected.size()), expected) << boxes.Seen()[0].text;
    EXPECT_FALSE(IsPluginLoaded());
}

TEST_F(LoadFailure, ADllWhoseEntryPointsHaveTheWrongNamesSaysSoBeforeALineIsLost)
{
    const std::string noEntries = "The DLL exports neither KalvosH_Load nor KalvosH_Command (nor the older "
                                  "KalvosH_Start): typed lines will be dropped.";
    BoxAnswerer boxes;
    // Wrong export names do not stop a load: each DLL counts as loaded and replaces the one before
    // it, with no unload request in between.
    for (const char* dll : {"mistake_mangled.dll", "mistake_stdcall.dll", "mistake_case.dll"}) {
        SCOPED_TRACE(dll);
        OpenAsCurrentFile(FixturePath((std::string("mistakes\\") + dll).c_str()));
        ASSERT_TRUE(IsPluginLoaded());
        // Read before anything is typed, because the line typed next replaces this status text
        // with the one about the dropped line.
        EXPECT_EQ(StatusText(), noEntries);
        TypeCommand("m 80");
        EXPECT_EQ(StatusText(), "The line is dropped: the DLL exports no KalvosH_Command.");
    }
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

TEST_F(LoadFailure, APluginNamedWithItsFolderFindsTheDllsBesideIt)
{
    const std::string dll = FixturePath("mistakes\\helper_import.dll");
    // The platform's own search looks beside Kalvos, not beside the plug-in.
    HMODULE plain = LoadLibraryA(dll.c_str());
    // If the plain load did succeed, its reference has to be given back, or the DLL would stay in
    // the process and the host's load below would find it already there.
    if (plain != nullptr)
        FreeLibrary(plain);
    // This checks the premise. If the platform found the helper DLL by itself, the load below
    // would prove nothing about the host's own search.
    EXPECT_EQ(plain, nullptr) << "this Wine finds a plug-in's DLLs beside it by itself";

    BoxAnswerer boxes;
    OpenAsCurrentFile(dll);
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
    EXPECT_TRUE(IsPluginLoaded());
    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    PumpMessages();
    EXPECT_FALSE(IsPluginLoaded());
}

TEST_F(LoadFailure, AFaultInDllMainAtReleaseIsNamedAndTheUnloadCompletes)
{
    // Set before the load, so that the fixture's "Load" is the first entry in the log.
    UseFixtureLog(folder + "log.txt");
    BoxAnswerer boxes({IDOK});
    OpenAsCurrentFile(FixturePath("fx_fault_detach.dll"));
    ASSERT_TRUE(IsPluginLoaded());
    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    PumpMessages();
    // "Detach" comes after "Unload": the plug-in is asked first and released second, and the fault
    // comes in that second step, when the plug-in has already agreed to go.
    EXPECT_EQ(FixtureLog(), "Load\nUnload\nDetach\n");
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    // The text stops at "+0x" because the offset after it changes whenever the fixture is rebuilt.
    const std::string head = "The plug-in fx_fault_detach.dll faulted in DllMain.\r\n"
                             "Exception: access violation (0xC0000005)\r\nAddress: fx_fault_detach.dll+0x";
    EXPECT_EQ(boxes.Seen()[0].text.substr(0, head.size()), head) << boxes.Seen()[0].text;
    // The fault does not count as a refusal or as a failed release: the host resets in the same
    // way as after a normal unload.
    EXPECT_FALSE(IsPluginLoaded());
    EXPECT_EQ(WindowTitle(), "Kalvos");
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
}

}  // namespace
