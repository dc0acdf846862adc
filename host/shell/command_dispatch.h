// What the main window does with its menu commands, the Enter button, the
// Reload hot key and files dropped on the input box.
#pragma once
#include <windows.h>

// Returns TRUE when the command identifier is one of the main window's.
BOOL HandleMainCommand(HWND window, int commandId);

void HandleReloadHotKey(HWND window);

// Posted to the main window when a run that held commands has ended.
inline constexpr UINT WM_RUN_HELD_COMMANDS = WM_APP + 1;

// Load, Reload, Unload and Exit (and WM_CLOSE, as Exit) that arrive while a
// plug-in entry point or a script runs, its boxes included, are held: true
// when this one was. They are carried out in the order they came once the
// run is back at the message loop; a second held Reload is the same Reload.
bool HoldWhileRunning(int commandId);
void RunHeldCommands(HWND window);
// A window that is gone carries nothing out.
void ForgetHeldCommands();

// Starts the input box's history empty, as a new main window does.
void ForgetInputHistory();

// Besides dropped files, the box takes Up and Down through the history of
// sent lines and Escape to empty it.
LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
