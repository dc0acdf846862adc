// The real kalvos-setup.exe: the calls it makes into a recording stand-in
// for orvane.dll, and the script file type that the real orvane.dll
// registers, opened through the shell.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/win/baselib/baselib_test_support.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kStatusBarId = 10;
const char kUserClasses[] = "Software\\Classes\\";

// Every test that writes or expects the script file type holds this, as the
// registry is one for all tests.
class FileTypeLock {
public:
    FileTypeLock() : mutex(CreateMutexA(nullptr, FALSE, "Kalvos-e2e-script-file-type"))
    {
        WaitForSingleObject(mutex, INFINITE);
        Forget();
    }
    ~FileTypeLock()
    {
        Forget();
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    FileTypeLock(const FileTypeLock&) = delete;
    FileTypeLock& operator=(const FileTypeLock&) = delete;

private:
    static void Forget()
    {
        for (const char* key : {".kvs", "Kalvos.kvs"}) {
            DeleteRegistryTree(HKEY_CURRENT_USER, std::string(kUserClasses) + key);
            DeleteRegistryTree(HKEY_CLASSES_ROOT, key);
        }
    }
    HANDLE mutex;
};

// Runs a program to its end; its exit code, or STILL_ACTIVE when it hangs.
DWORD RunToEnd(const std::string& commandLine, const std::string& folder)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        return GetLastError();
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &exitCode);
    else
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return exitCode;
}

DWORD RunSetup(const std::string& folder) { return RunToEnd("\"" + folder + "kalvos-setup.exe\"", folder); }

// A program folder with kalvos-setup.exe, its base library copies chosen
// by the caller. The stand-in's log goes beside it.
std::string SetupFolder(const char* name, const std::vector<std::string>& leaveOut)
{
    std::string folder = CopyProgramFolder(name, leaveOut);
    CopyFileA(ProgramPath("kalvos-setup.exe").c_str(), (folder + "kalvos-setup.exe").c_str(), FALSE);
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", (folder + "calls.log").c_str());
    return folder;
}

void PutRecording(const std::string& target)
{
    ASSERT_TRUE(CopyFileA(FixturePath("orvane-recording/orvane.dll").c_str(), target.c_str(), FALSE)) << target;
}

std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && names.back() != "." && names.back() != "..") {
            for (const std::string& inner : FolderListing(folder + found.cFileName + "\\"))
                names.push_back(std::string(found.cFileName) + "\\" + inner);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// The lines the stand-in writes for one run of the setup program.
struct Copies {
    bool byName;          // folder\orvane.dll
    const char* libCopy;  // "recording", "no entry" or "none"
};

std::string ExpectedCalls(const std::string& folder, const Copies& copies)
{
    std::string byName = folder + "orvane.dll";
    std::string lib = folder + "lib\\orvane.dll";
    std::string calls;
    if (copies.byName) {
        calls += "attach " + byName + "\n";
        calls += "Orvane_LoadBase caller=program library=self\n";
        calls += "GetBaseData\n";
        calls += "free " + byName + "\n";
    }
    if (std::string(copies.libCopy) != "none")
        calls += "attach " + lib + "\n";
    if (std::string(copies.libCopy) == "recording") {
        std::string block = copies.byName ? "block of " + byName : "null";
        calls += "Orvane_LoadBase caller=program library=self\n";
        calls += "RegisterFileType \"Kalvos\" \"lib\" \"Kalvos.exe\" 0 1 \".kvs\" \"Orvane Kalvos Script\" "
                 "\"Kalvos Script\" ["
                 + block + "] icon=application\n";
    }
    if (std::string(copies.libCopy) != "none")
        calls += "free " + lib + "\n";
    return calls;
}

struct CallsCase {
    const char* name;
    Copies copies;
};

class SetupCalls : public ::testing::TestWithParam<CallsCase> {};

// Each run loads the copy found by name for its block, frees it, then has
// the copy in "lib" register with that block; run twice, the same again.
TEST_P(SetupCalls, InOrderWithTheirArgumentsAndTheSameOnASecondRun)
{
    const CallsCase& c = GetParam();
    std::string folder = SetupFolder(c.name, {"orvane.dll", "lib\\orvane.dll"});
    if (c.copies.byName)
        PutRecording(folder + "orvane.dll");
    if (std::string(c.copies.libCopy) == "recording")
        PutRecording(folder + "lib\\orvane.dll");
    if (std::string(c.copies.libCopy) == "no entry")
        ASSERT_TRUE(
            CopyFileA(FixturePath("orvane-no-entry/orvane.dll").c_str(), (folder + "lib\\orvane.dll").c_str(), FALSE));

    std::string once = ExpectedCalls(folder, c.copies);
    EXPECT_EQ(RunSetup(folder), 0u);
    EXPECT_EQ(ReadFileBytes(folder + "calls.log"), once);
    EXPECT_EQ(RunSetup(folder), 0u);
    EXPECT_EQ(ReadFileBytes(folder + "calls.log"), once + once);
}

INSTANTIATE_TEST_SUITE_P(E2ESetup, SetupCalls,
                         ::testing::Values(CallsCase{"setup-both", {true, "recording"}},
                                           CallsCase{"setup-by-name-only", {true, "none"}},
                                           CallsCase{"setup-lib-only", {false, "recording"}},
                                           CallsCase{"setup-lib-without-entry", {true, "no entry"}},
                                           CallsCase{"setup-none", {false, "none"}}),
                         [](const auto& info) { return TestCaseName(info.param.name); });

TEST(E2ESetup, WithoutAnyBaseLibraryChangesNothing)
{
    FileTypeLock lock;
    std::string folder = SetupFolder("setup-no-base", {"orvane.dll", "lib\\orvane.dll"});
    std::vector<std::string> before = FolderListing(folder);
    EXPECT_EQ(RunSetup(folder), 0u);
    EXPECT_EQ(FolderListing(folder), before);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::string(kUserClasses) + ".kvs"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".kvs"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Kalvos.kvs"));
}

// A folder so deep that the program's own path fits 259 characters but
// with "lib\orvane.dll" in place of its name passes them: the copy in "lib"
// is not looked for, and the copy found by name is used as always.
TEST(E2ESetup, LibPathBeyondItsBufferIsNotLoaded)
{
    std::string base = SetupFolder("setup-deep", {"orvane.dll", "lib\\orvane.dll"});
    std::string folder = base + std::string(247 - base.size(), 'd') + "\\";
    ASSERT_EQ(folder.size(), 248u);
    // The lib copy's path is too long for the folder clean-up: a folder of
    // an earlier run may still be there.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << folder;
    CreateDirectoryA((folder + "lib").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(ProgramPath("kalvos-setup.exe").c_str(), (folder + "ks.exe").c_str(), FALSE));
    PutRecording(folder + "orvane.dll");
    PutRecording(folder + "lib\\orvane.dll");

    EXPECT_EQ(RunToEnd("\"" + folder + "ks.exe\"", folder), 0u);
    EXPECT_EQ(ReadFileBytes(base + "calls.log"), ExpectedCalls(folder, {true, "none"}));
}

struct TitleSearch {
    std::string title;
    HWND found;
};

BOOL CALLBACK VisitMainWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<TitleSearch*>(lParam);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || std::string(className) != "IconDialog" || WindowText(window) != search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

// The Kalvos that the shell started for the script: found by its title.
KalvosProcess WaitForKalvosTitled(const std::string& title)
{
    KalvosProcess kalvos = {};
    WaitUntil([&] {
        TitleSearch search = {title, nullptr};
        EnumWindows(VisitMainWindow, reinterpret_cast<LPARAM>(&search));
        return (kalvos.mainWindow = search.found) != nullptr;
    }, 20000);
    if (kalvos.mainWindow != nullptr) {
        GetWindowThreadProcessId(kalvos.mainWindow, &kalvos.info.dwProcessId);
        kalvos.info.hProcess =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, kalvos.info.dwProcessId);
    }
    return kalvos;
}

TEST(E2ESetup, RegisteredScriptsOpenInKalvosThroughTheShell)
{
    FileTypeLock lock;
    std::string folder = SetupFolder("setup-shell", {"intro.kvs"});
    std::string program = folder + "Kalvos.exe";
    std::string command = "\"" + program + "\" \"%1\"";
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(RunSetup(folder), 0u);
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, std::string(kUserClasses) + ".kvs"), "Kalvos.kvs") << run;
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, std::string(kUserClasses) + "Kalvos.kvs"), "Orvane Kalvos Script");
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, std::string(kUserClasses) + "Kalvos.kvs\\shell\\open\\command"),
                  command);
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, std::string(kUserClasses) + "Kalvos.kvs\\DefaultIcon"),
                  program + ",0");
        // What this shell reads: the machine-wide classes.
        EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, "Kalvos.kvs\\shell\\open\\command"), command) << run;
    }

    CreateDirectoryA((folder + "my scripts").c_str(), nullptr);
    std::string script = folder + "my scripts\\run me.kvs";
    WriteFileBytes(script, folder + "debug.dll\r\nKalvos Script Commands\r\nbad\r\n");
    ASSERT_EQ(RunToEnd("start.exe \"" + script + "\"", folder), 0u);
    KalvosProcess kalvos = WaitForKalvosTitled("Kalvos - Script=" + script);
    ASSERT_NE(kalvos.mainWindow, nullptr) << "no Kalvos window shows " << script;
    EXPECT_EQ(ItemText(kalvos.mainWindow, kStatusBarId), "d1: Not ready!");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
