// What the lower layers may ask of the main window. The shell fills in the
// table at start-up; tests may put a recorder in its place. Until then a
// front end that does nothing answers, so no layer needs a window to run.
#pragma once
#include <windows.h>

#include "host/base/window_geometry.h"

struct FrontEnd {
    void (*setStatusText)(const char* text);  // the status bar's normal text
    // loaded 0: the base title and "No DLL is loaded."; else the title names the file.
    void (*updateTitle)(int loaded, const char* path, int isScript);
    void (*enableInput)(int enable);  // enabling also gives the input box the focus
    HWND (*outputWindow)();
    HWND (*consoleWindow)();
    WindowSize (*windowSize)();  // outer size of the main window
    void (*setMinTrackSize)(WindowSize size);
    void (*restoreMinTrackSize)();  // back to the size measured at start-up
    void (*setOutputSizeLock)(int locked);
    int (*refitWindow)();  // applies the tracking limits to the window's size
    // Yes/No/Cancel box owned by the main window; returns the button's id.
    int (*askPause)(const char* text, const char* caption);
    // 1 while a script runs: the window may show the status text later, where
    // it can be seen; 0 shows the latest text at once.
    void (*holdStatusText)(int hold);
};

// Null restores the front end that does nothing.
void SetFrontEnd(const FrontEnd* frontEnd);
const FrontEnd& CurrentFrontEnd();

void ShowStatusText(const char* text);
// String id of the string table as the status text.
void ShowStatusResText(UINT id);
