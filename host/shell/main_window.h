// The main window: a resizable modeless dialog with output area, console,
// input box, Enter button and status bar.
#pragma once
#include <windows.h>

#include "host/base/front_end.h"
#include "host/base/window_geometry.h"

extern HWND mainWindow;

// Posted from a thread of the plug-in's own that faulted; WM_APP + 1 to + 5
// are the main window's own.
constexpr UINT WM_PLUGIN_THREAD_FAULT = WM_APP + 6;

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The layout state starts empty: the dialog asks for its tracking limits
// before its initialisation has measured them.
void ResetMainWindowState();

void UpdateMainTitle(int loaded, const char* path, int isScript);

// The smallest outer size the user can drag to, the one measured at
// initialisation, and whether a plug-in has locked the output size.
WindowSize MinTrackSize();
WindowSize InitialMinTrackSize();
int IsOutputSizeLocked();

// From any thread: a plug-in's runtime text has come, and the window gives
// it to the console once its message loop runs.
void PostRuntimeTextArrived();

// What the lower layers see of this window.
const FrontEnd* MainWindowFrontEnd();
