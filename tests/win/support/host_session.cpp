#include "tests/win/support/host_session.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_name.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/settings/settings.h"
#include "host/base/text_helpers.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "tests/support/started_programs.h"

static std::string fixtureLogPath;

// An editor or other program that the host opens must not outlive its test.
static const bool endsStartedPrograms = (EndStartedProgramsWithEachTest(), true);

// Test programs run side by side, so every test gets its own folder.
static std::string FreshConfPath()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "outside";
    // A parameterised test has a slash in its name, which a folder name cannot hold:
    // "Conf.Reads/0" becomes "Conf_Reads_0". The cast is needed because isalnum is undefined for
    // negative char values.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return MakeTestFolder(("conf-" + name).c_str()) + "conf";
}

HWND StartTestHost(const char* commandLine) { return StartTestHostWithConf(commandLine, FreshConfPath()); }

HWND StartTestHostWithConf(const char* commandLine, const std::string& confPath)
{
    // The current file and the conf path are set before StartHost, so start-up does not meet those
    // of an earlier test.
    SetCurrentFile("", "");
    SetConfFilePath(confPath.c_str());
    HWND window = StartHost(GetModuleHandleA(nullptr), commandLine);
    PumpMessages();
    return window;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            continue;
        DispatchHostMessage(&message);
    }
}

void CloseTestHost()
{
    if (mainWindow != nullptr)
        SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    // A window that is still there has refused WM_CLOSE. The plug-in is forgotten before the
    // window is destroyed, so its refusal no longer counts.
    if (mainWindow != nullptr) {
        ForgetPlugin();
        DestroyWindow(mainWindow);
        PumpMessages();
    }
    StopHost();
}

std::string ControlText(int controlId)
{
    char text[4096] = "";
    GetDlgItemTextA(mainWindow, controlId, text, sizeof text);
    return text;
}

std::string StatusText() { return ControlText(IDC_STATUS); }

std::string StatusSimpleText()
{
    char text[512] = "";
    SendMessageA(GetDlgItem(mainWindow, IDC_STATUS), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string WindowTitle()
{
    char text[1024] = "";
    GetWindowTextA(mainWindow, text, sizeof text);
    return text;
}

void ReloadCurrentFile()
{
    SendMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0);
    PumpMessages();
}

void OpenAsCurrentFile(const std::string& path)
{
    SetCurrentPath(path.c_str());
    ReloadCurrentFile();
}

std::string CommandStatusText(int number)
{
    return "Kalvos Input " + std::to_string(number) + ": The Command handler is called.";
}

void GrowMainWindow(int dw, int dh)
{
    RECT window;
    GetWindowRect(mainWindow, &window);
    MoveWindow(mainWindow, window.left, window.top, window.right - window.left + dw, window.bottom - window.top + dh,
               TRUE);
    PumpMessages();
}

void TypeCommand(const char* line)
{
    HWND input = GetDlgItem(mainWindow, IDC_INPUT);
    SetWindowTextA(input, line);
    SetFocus(input);
    // Posted and not sent, so that the key passes through IsDialogMessageA in PumpMessages, as a
    // real key press would.
    PostMessageA(input, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(input, WM_KEYUP, VK_RETURN, 0xC0000001);
    PumpMessages();
}

std::string MakeTestFolder(const char* name)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kalvos-test-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // The attribute test also passes over the "." and ".." entries that the search
            // returns.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return folder;
}

void UseFixtureLog(const std::string& path)
{
    fixtureLogPath = path;
    DeleteFileA(path.c_str());
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", path.c_str());
}

std::string FixtureLog() { return ReadFileBytes(fixtureLogPath); }

std::string FolderForThisTest(const char* prefix)
{
    // Call this only inside a running test, since current_test_info() is null elsewhere.
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string folder = MakeTestFolder((std::string(prefix) + name).c_str());
    UseFixtureLog(folder + "log.txt");
    return folder;
}

HDROP MakeDrop(const std::vector<std::string>& paths)
{
    // The header is followed by each path with its terminator, then one more zero that ends the
    // list. For "C:\a" and "C:\bc" that is 5 + 6 + 1 = 12 bytes after the header.
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* names = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        memcpy(names, path.c_str(), path.size() + 1);
        names += path.size() + 1;
    }
    *names = '\0';
    GlobalUnlock(block);
    // Nothing here frees the block; it passes to the caller, and DragFinish releases it.
    return static_cast<HDROP>(block);
}

bool IsMappedFrom(HMODULE module, const std::string& original)
{
    char mapped[MAX_PATH] = "";
    if (module == nullptr || GetModuleFileNameA(module, mapped, MAX_PATH) == 0)
        return false;
    if (lstrcmpiA(mapped, original.c_str()) == 0)
        return true;
    const char* mappedName = FileNamePart(mapped);
    const char* originalName = FileNamePart(original.c_str());
    const std::string mappedFolder(static_cast<const char*>(mapped), mappedName);
    const std::string originalFolder(original.c_str(), originalName);
    return lstrcmpiA(mappedFolder.c_str(), originalFolder.c_str()) == 0 && IsShadowCopyName(mappedName, originalName);
}
