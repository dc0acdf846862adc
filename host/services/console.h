// The text console of the front end: the main window writes it through the
// base library's text writer.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

// <windows.h> maps WriteConsole to the console API's WriteConsoleA; the SDK's
// table member goes through the same mapping, so the name stays consistent
// and this overload is told apart from the kernel32 one by its arguments.
int KALVOS_CALL WriteConsole(int mode, const char* text);                  // slot 51
int KALVOS_CALL WriteConsoleFormatted(int mode, const char* format, ...);  // slot 52
HWND KALVOS_CALL GetConsoleControl();                                      // slot 53

// The control that GetConsoleControl hands to plug-ins, set by the front end
// that has one; null without a window.
void SetConsoleControl(HWND control);

// Unload: the console's text becomes empty.
void ClearConsoleText();

// Memory ran short for console text: the box that says so, once a load.
void TellConsoleMemoryShort();
