// File > Save Commands as Script: the lines typed for the present plug-in,
// written as a script that replays them.
#pragma once
#include <windows.h>

// A plug-in was loaded (the record starts empty and the item is enabled) or
// unloaded (the item is greyed).
void TrackPluginSession(int loaded);
// The plug-in faulted and is gone: its lines can still be saved, until the next load.
void KeepSessionAfterFault();

// A line that Enter sent to the present plug-in.
void RecordTypedLine(const char* line);

// Asks for the file with the platform's Save dialog and writes the script.
void SaveCommandsAsScript(HWND owner);
