// Runs the real host inside the test process: the main dialog from the real
// resources, driven through its messages.
#pragma once
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "tests/support/test_files.h"

// Starts the host as the program would, with a fresh current file, and
// handles the messages that start-up leaves behind. Each start reads and
// writes a "conf" of its own that starts missing, so it has the defaults.
HWND StartTestHost(const char* commandLine);
// The same with the given file as "conf", for tests of the settings.
HWND StartTestHostWithConf(const char* commandLine, const std::string& confPath);

// Handles every message waiting for this thread's windows.
void PumpMessages();

// Closes the main window as the user would; a plug-in that refuses is let go
// by force so the next test starts clean.
void CloseTestHost();

std::string StatusText();
// What the status bar shows in its simple mode (menu help, tooltips).
std::string StatusSimpleText();
std::string WindowTitle();
std::string ControlText(int controlId);

// Makes path the current file and reloads it, as File > Reload does.
void OpenAsCurrentFile(const std::string& path);
void ReloadCurrentFile();

// String 5002 with the command number, as the status bar shows it.
std::string CommandStatusText(int number);

// Drags the main window's size by dw and dh, as a user would.
void GrowMainWindow(int dw, int dh);

// Types a line into the input box and presses Enter in it.
void TypeCommand(const char* line);

// A fresh, empty folder for one test's files, ending with a backslash.
std::string MakeTestFolder(const char* name);

// The log that the fixture plug-ins write; cleared when set.
void UseFixtureLog(const std::string& path);
std::string FixtureLog();

// A fresh folder named after the running test, with the fixture log in it.
std::string FolderForThisTest(const char* prefix);

// Whether module was mapped from the file original: the file itself, or one
// of the copies beside it that the host loads in its place.
bool IsMappedFrom(HMODULE module, const std::string& original);

// A drop of the given files, as the shell hands it to a window that accepts them.
HDROP MakeDrop(const std::vector<std::string>& paths);
