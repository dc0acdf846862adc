// Drives the real Kalvos.exe from outside, as a user's actions would: a copy
// of the program folder, the process, its main window, its message boxes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_files.h"

// The main window's console control.
inline constexpr int kConsoleId = 22;

// A fresh copy of the program folder; the files named in leaveOut are not copied.
std::string CopyProgramFolder(const char* name, const std::vector<std::string>& leaveOut = {});

struct KalvosProcess {
    PROCESS_INFORMATION info;
    HWND mainWindow;
};

// Starts folder\Kalvos.exe with arguments, in that folder unless another
// working folder is given. Does not wait.
KalvosProcess StartKalvos(const std::string& folder, const std::string& arguments,
                          const std::string& workingFolder = "");

// Ends the process if it still runs and lets its handles go; for a test's
// tear-down after a step that failed.
void EndKalvos(KalvosProcess& process);

// The visible main window of the process once it waits for input again (a
// start-up script has ended or shows a box), or null after the timeout.
HWND WaitForMainWindow(KalvosProcess& process, DWORD timeoutMs = 20000);

// A message box of the process, or null after the timeout.
HWND WaitForBox(const KalvosProcess& process, DWORD timeoutMs = 10000);
// The box the process shows once its main thread waits for messages again
// (idle, or in a box its work opened), without waiting for one to come.
HWND BoxShownOnceSettled(const KalvosProcess& process);
std::string BoxText(HWND box);
void PressButton(HWND box, int buttonId);

// The program's own dialog over its main window, or null after the timeout.
HWND WaitForDialog(const KalvosProcess& process, DWORD timeoutMs = 10000);
// A common dialog (a file dialog) over the main window, or null after the timeout.
HWND WaitForFileDialog(const KalvosProcess& process, DWORD timeoutMs = 15000);
// Whether the window has gone within the timeout.
bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000);
// A file dialog of the process once it has the title and its file name box,
// or null after the timeout: its window exists before it has either.
HWND WaitForFileDialogTitled(const KalvosProcess& process, const std::string& title, DWORD timeoutMs = 20000);
// That dialog answered with path and OK; false when it did not come.
bool AnswerFileDialog(const KalvosProcess& process, const std::string& title, const std::string& path);

// Ctrl, Alt and the key down, then all up, as the keyboard would send them
// to the window in front.
void PressCtrlAlt(WORD key);

std::string WindowText(HWND window);
std::string ItemText(HWND window, int controlId);
// All of a window's text, however long (WindowText takes its first 4 KB).
std::string WholeWindowText(HWND window);
// Waits until the main window's console holds first and, after it, last;
// console is left holding all of its text.
bool WaitForConsoleInOrder(HWND mainWindow, const std::string& first, const std::string& last,
                           std::string* console);
// The console's last characters, for a failure's message.
std::string ConsoleEnd(const std::string& console);

// Waits until the window's title is the text; returns what it shows last.
std::string WaitForTitle(HWND window, const std::string& wanted, DWORD timeoutMs = 10000);

// Types into the input box and presses Enter there.
void TypeLine(HWND mainWindow, const char* line);

// Waits until the status bar shows the text; returns what it shows last.
std::string WaitForStatus(HWND mainWindow, const std::string& wanted, DWORD timeoutMs = 10000);

// Asks the window to close and waits for the process; returns its exit code,
// or STILL_ACTIVE when it did not end.
DWORD CloseAndWait(KalvosProcess& process, DWORD timeoutMs = 20000);

// A folder name as a test case name: letters, digits and underscores.
std::string TestCaseName(std::string name);

// What the status bar shows in its simple mode (menu help), read across processes.
std::string StatusSimpleText(const KalvosProcess& process);
// The text of one part of the status bar, read across processes.
std::string StatusPartText(const KalvosProcess& process, int part);
