// Option > Reload When Rebuilt and Option > Load a Copy of the DLL: the
// loaded DLL's file and the current script are watched through change
// notifications on their folders; once a watched file has changed and then
// stayed as it is for the settle time, the main window gets the same Reload
// as from the Reload hot key, held like it while a run or a host dialog is
// on. The status bar's second part names the build that is loaded.
#pragma once
#include <windows.h>

// Puts the two settings into effect: at start-up once "conf" is read.
void ApplyRebuildSettings();

// Watches the files of the present plug-in and script; called whenever a
// run has ended (a file may have been opened) and when the option changes.
void UpdateRebuildWatch();
// Closes the notifications: the window is going.
void StopRebuildWatch();

// The message loop's wait: returns when a message is waiting, and meanwhile
// looks at the watched files and posts the Reload they call for.
void WaitForMessageOrRebuild();

// The two menu items: TRUE when commandId was one of them.
BOOL HandleRebuildCommand(int commandId);
void CheckRebuildItems(HMENU menuBar);

// Fits the status bar's parts to its width, after the window's layout.
void FitBuildPart();
// Names the build that is loaded now, or none: as the title changes.
void UpdateBuildPart();
