// The main window: a resizable modeless dialog with output area, console,
// input box, Enter button and status bar.
#pragma once
#include <windows.h>

struct WindowSize {
    int width;
    int height;
};

struct MainWindowState {
    WindowSize laidOut;          // outer size the controls were last laid out for
    POINT position;              // outer left/top, taken while not below the minimum
    WindowSize minTrack;         // smallest outer size the user can drag to
    WindowSize initialMinTrack;  // what unloading restores minTrack to
    int outputSizeLock;          // while on, the maximum tracking size equals minTrack
    WNDPROC inputBoxPrevious;    // the edit control's own procedure
};

extern HWND mainWindow;
extern MainWindowState mainWindowState;

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void UpdateMainTitle(int loaded, const char* path, int isScript);

// The plain title text, descrambled at initialisation.
const char* BaseTitle();
