// Commands that arrive while a plug-in entry point or a script runs.
#pragma once
#include <windows.h>

// Posted to the main window when a run that held commands has ended.
inline constexpr UINT WM_RUN_HELD_COMMANDS = WM_APP + 1;

// Load, Reload, Unload and Exit (and WM_CLOSE, as Exit) that arrive while a
// plug-in entry point or a script runs, its boxes included, are held: true
// when this one was. They are carried out in the order they came once the
// run is back at the message loop; a second held Reload is the same Reload.
bool HoldWhileRunning(int commandId);
// The same, for any command: only those that unload or open are held.
bool HoldIfUnloadsOrOpens(int commandId);
// A line typed with Enter, or a path dropped on the input box, while a run
// is on the stack: held in the same queue, so that a plug-in is never called
// inside its own call. True when it was held.
bool HoldLineWhileRunning(const char* line);
bool HoldDropWhileRunning(const char* path);
// While one of the host's own dialogs (a file dialog, Editor, About, Hot
// Key) is open, the same commands are held; closing the last one carries
// them out, so that a Reload never runs inside another handler.
void BeginHostDialog();
void EndHostDialog();
// The run has ended: held commands are posted to be carried out.
void PostHeldCommands();
void RunHeldCommands(HWND window);
// A window that is gone carries nothing out.
void ForgetHeldCommands();
// After a plug-in's fault only Exit (and closing the window) is still wanted.
void DropHeldCommandsAfterFault();
