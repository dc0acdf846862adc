/*
 * Copies the program into a temporary folder, starts it there, and then finds its windows by
 * process and class, sends them messages and reads their text back. StartKalvos fills the process
 * handles of a KalvosProcess and WaitForMainWindow adds the main window, which the settled-box
 * check, the dialog waits, the status bar readers and CloseAndWait then use, so it has to run
 * before them. The waits poll and report a timeout through their result, such as null, false or
 * the text last seen, and leave the verdict to the test. CloseAndWait or EndKalvos comes last, as
 * both close the handles.
 */
#include "tests/e2e/support/kalvos_process.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/e2e/support/window_search.h"
#include "tests/support/started_programs.h"
#include "tests/support/test_files.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kInputBoxId = 21;
constexpr int kStatusBarId = 10;
constexpr DWORD kPollMs = 20;
constexpr int kFileNameBoxId = 0x47C;  // the file name box of the common file dialogs

// A Kalvos that a failed step leaves running must not keep the test from ending.
const bool endsStartedPrograms = (EndStartedProgramsWithEachTest(), true);

// Paths relative to the program folder, compared as whole strings with leaveOut. A file in a new
// subfolder also needs that subfolder created in CopyProgramFolder.
const char* const programFiles[] = {"Kalvos.exe", "orvane.dll", "lib\\orvane.dll", "Pravix.dll",
                                    "debug.dll",  "intro.kvs",  "manual.htm"};

}  // namespace

// The result ends in a backslash, so callers append file names directly: "intro" gives the
// temporary path followed by kalvos-e2e-intro\. Using a name again reuses and empties the same
// folder.
std::string CopyProgramFolder(const char* name, const std::vector<std::string>& leaveOut)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kalvos-e2e-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // The folder may remain from an earlier run, and its old scripts or reports would otherwise
    // mix with this one's.
    EmptyFolder(folder);
    CreateDirectoryA((folder + "lib").c_str(), nullptr);
    std::string source = ProgramPath("");
    for (const char* file : programFiles) {
        if (std::find(leaveOut.begin(), leaveOut.end(), file) != leaveOut.end())
            continue;
        CopyFileA((source + file).c_str(), (folder + file).c_str(), FALSE);
    }
    return folder;
}

KalvosProcess StartKalvos(const std::string& folder, const std::string& arguments, const std::string& workingFolder)
{
    KalvosProcess process = {};
    std::string commandLine = "\"" + folder + "Kalvos.exe\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    const std::string& working = workingFolder.empty() ? folder : workingFolder;
    // With no application name given, Windows takes the program from the quoted start of the
    // command line. If the start fails, the handles stay null, which EndKalvos tests for.
    CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, working.c_str(), &startup,
                   &process.info);
    return process;
}

void EndKalvos(KalvosProcess& process)
{
    if (process.info.hProcess == nullptr)
        return;
    TerminateProcess(process.info.hProcess, 1);
    CloseHandle(process.info.hThread);
    CloseHandle(process.info.hProcess);
    process.info.hProcess = nullptr;
}

HWND WaitForMainWindow(KalvosProcess& process, DWORD timeoutMs)
{
    // The count grows by one poll step for each look that finds nothing, so 20000 ms allows about
    // 1000 looks. It stays below timeoutMs inside the loop, so the subtraction further down cannot
    // wrap.
    for (DWORD waited = 0; waited < timeoutMs; waited += kPollMs) {
        process.mainWindow = FindProcessWindow(process.info.dwProcessId, "IconDialog");
        if (process.mainWindow != nullptr) {
            // A long start-up script shows the window while it runs; a message
            // sent to it is answered once the program waits for input again.
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(process.mainWindow, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs - waited, &ignored);
            return process.mainWindow;
        }
        // This wait is also the pause between looks, and it ends the search early when the process
        // exits before showing a window.
        if (WaitForSingleObject(process.info.hProcess, kPollMs) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

namespace {

// The first window of the class, other than skip, that appears in the process.
HWND WaitForProcessWindow(const KalvosProcess& process, const char* className, HWND skip, DWORD timeoutMs)
{
    HWND found = nullptr;
    // The assignment inside the condition keeps the latest look's result, so found is null after a
    // timeout.
    WaitUntil([&] { return (found = FindProcessWindow(process.info.dwProcessId, className, skip)) != nullptr; },
              timeoutMs);
    return found;
}

}  // namespace

HWND WaitForBox(const KalvosProcess& process, DWORD timeoutMs)
{
    return WaitForProcessWindow(process, "#32770", nullptr, timeoutMs);
}

HWND BoxShownOnceSettled(const KalvosProcess& process)
{
    // Answered only where the main thread waits for messages again: idle,
    // or inside a box that its work has opened.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(process.mainWindow, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &ignored);
    return FindProcessWindow(process.info.dwProcessId, "#32770");
}

// The program's dialogs share the main window's class, so the main window is skipped. Were
// mainWindow still null, the main window itself would be returned.
HWND WaitForDialog(const KalvosProcess& process, DWORD timeoutMs)
{
    return WaitForProcessWindow(process, "IconDialog", process.mainWindow, timeoutMs);
}

// Message boxes and common dialogs share the class #32770, so a message box that is up satisfies
// this wait too; WaitForFileDialogTitled tells them apart.
HWND WaitForFileDialog(const KalvosProcess& process, DWORD timeoutMs)
{
    return WaitForProcessWindow(process, "#32770", process.mainWindow, timeoutMs);
}

bool WaitUntilGone(HWND window, DWORD timeoutMs)
{
    return WaitUntil([window] { return !IsWindow(window); }, timeoutMs);
}

HWND WaitForFileDialogTitled(const KalvosProcess& process, const std::string& title, DWORD timeoutMs)
{
    HWND box = nullptr;
    WaitUntil([&] {
        box = FindProcessWindow(process.info.dwProcessId, "#32770");
        // The null test comes first so that text and control are asked of a window that was found.
        return box != nullptr && WindowText(box) == title && GetDlgItem(box, kFileNameBoxId) != nullptr;
    }, timeoutMs);
    return box != nullptr && WindowText(box) == title ? box : nullptr;
}

bool AnswerFileDialog(const KalvosProcess& process, const std::string& title, const std::string& path)
{
    HWND dialog = WaitForFileDialogTitled(process, title);
    if (dialog == nullptr)
        return false;
    // Sent, not posted, so the path is in the box before OK is pressed. True means that OK was
    // posted, not that the dialog has closed.
    SendMessageA(GetDlgItem(dialog, kFileNameBoxId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PressButton(dialog, IDOK);
    return true;
}

void PressCtrlAlt(WORD key)
{
    const WORD keys[] = {VK_CONTROL, VK_MENU, key};
    INPUT inputs[6] = {};
    // Slots i and 5 - i mirror each other: 0 to 2 press Ctrl, Alt and the key, 3 to 5 release the
    // key, Alt and Ctrl. One SendInput call keeps other input from falling between them.
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = inputs[5 - i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = inputs[5 - i].ki.wVk = keys[i];
        inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, inputs, sizeof(INPUT));
}

std::string WindowText(HWND window)
{
    char text[4096] = "";
    // WM_GETTEXT is used because GetWindowText cannot read a control of another process. After a
    // timeout or for a null window the buffer is still empty, so the result is "".
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return text;
}

std::string WholeWindowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return "";
    // The reported length leaves out the closing null, hence one more byte; the resize to the
    // count really copied drops it again, and gives "" if the second message fails.
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &got);
    text.resize(got);
    return text;
}

bool WaitForConsoleInOrder(HWND mainWindow, const std::string& first, const std::string& last,
                           std::string* console)
{
    return WaitUntil([&] {
        *console = WholeWindowText(GetDlgItem(mainWindow, kConsoleId));
        // Both searches take the first occurrence, so last must not also occur ahead of first, or
        // the wait runs out.
        const size_t firstAt = console->find(first);
        const size_t lastAt = console->find(last);
        return firstAt != std::string::npos && lastAt != std::string::npos && firstAt < lastAt;
    });
}

std::string ConsoleEnd(const std::string& console)
{
    // 1000 characters give the part from 700 on; 300 or fewer give the whole text. Without the
    // comparison the unsigned subtraction would wrap.
    return console.substr(console.size() > 300 ? console.size() - 300 : 0);
}

std::string ItemText(HWND window, int controlId) { return WindowText(GetDlgItem(window, controlId)); }

std::string BoxText(HWND box) { return ItemText(box, kMessageBoxTextId); }

// Posted so that the caller is not held up by what the button sets off; use WaitUntilGone to know
// that the box has closed.
void PressButton(HWND box, int buttonId) { PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0); }

void TypeLine(HWND mainWindow, const char* line)
{
    HWND input = GetDlgItem(mainWindow, kInputBoxId);
    // The text is sent and so in place before the posted Enter, which passes through the program's
    // message queue like a real key.
    SendMessageA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line));
    PostMessageA(input, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(input, WM_KEYUP, VK_RETURN, 0xC0000001);
}

std::string WaitForTitle(HWND window, const std::string& wanted, DWORD timeoutMs)
{
    std::string shown;
    WaitUntil([&] { return (shown = WindowText(window)) == wanted; }, timeoutMs);
    return shown;
}

std::string WaitForStatus(HWND mainWindow, const std::string& wanted, DWORD timeoutMs)
{
    std::string shown;
    WaitUntil([&] { return (shown = ItemText(mainWindow, kStatusBarId)) == wanted; }, timeoutMs);
    return shown;
}

DWORD CloseAndWait(KalvosProcess& process, DWORD timeoutMs)
{
    if (process.mainWindow != nullptr)
        PostMessageA(process.mainWindow, WM_CLOSE, 0, 0);
    // This value survives when the process does not end in time, so a test expecting 0 fails
    // although the process is then terminated with 1.
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(process.info.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.info.hProcess, &exitCode);
    else
        TerminateProcess(process.info.hProcess, 1);
    CloseHandle(process.info.hProcess);
    CloseHandle(process.info.hThread);
    return exitCode;
}

std::string TestCaseName(std::string name)
{
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string StatusSimpleText(const KalvosProcess& process) { return StatusPartText(process, 0); }

std::string StatusPartText(const KalvosProcess& process, int part)
{
    constexpr SIZE_T kSize = 512;
    HWND status = GetDlgItem(process.mainWindow, kStatusBarId);
    HANDLE target =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process.info.dwProcessId);
    if (target == nullptr)
        return "";
    void* remote = VirtualAllocEx(target, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
    char text[kSize] = "";
    if (remote != nullptr) {
        // Windows does not carry this message's buffer across processes, so the text is written to
        // memory inside the program and copied from there.
        SendMessageA(status, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(remote));
        // Reading one byte less than the buffer holds leaves its last zero in place as the
        // terminator.
        ReadProcessMemory(target, remote, text, kSize - 1, nullptr);
        VirtualFreeEx(target, remote, 0, MEM_RELEASE);
    }
    CloseHandle(target);
    return text;
}
