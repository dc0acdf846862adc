// The user's settings, kept in memory for the whole run and in the file
// "conf" beside the program between runs.
#pragma once
#include <windows.h>

#include "host/base/window_geometry.h"
#include "host/settings/host_settings.h"

// The settings of this run; the option dialogs change them in place.
HostSettings* CurrentSettings();

void SetDefaultSettings();

// Reads "conf" once at start: a missing file gives the defaults silently, a
// corrupt one the defaults and message 5730. Once the stored placement is
// read, the window is moved there, raised to minTrack, without repainting.
void LoadSettings(HWND window, WindowSize minTrack);

// Writes the settings and the window's placement to "conf" at close; any
// failure shows message 5731 and leaves the previous file as it was.
void SaveSettings(const WindowPlacement& placement);

// Where "conf" is read and written: null or "" is beside the program. Tests
// give each run its own file.
void SetConfFilePath(const char* path);
