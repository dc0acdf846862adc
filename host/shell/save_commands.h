// File > Save Commands as Script: the lines sent to the present plug-in since
// its load, written as a script that replays the session.
#pragma once
#include <windows.h>

// A plug-in was loaded (the record starts empty and the item is enabled) or
// unloaded (the item is greyed).
void TrackPluginSession(int loaded);
// The plug-in faulted and is gone: its lines can still be saved, until the next load.
void KeepSessionAfterFault();

// Asks for the file with the platform's Save dialog and writes the script.
void SaveCommandsAsScript(HWND owner);
