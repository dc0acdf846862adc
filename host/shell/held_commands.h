// When work that the user asks for is held: while a plug-in entry point, a
// script or one of the host's own dialogs is on the stack. The main window's
// command handler carries the held records out once that run has ended.
#pragma once
#include <windows.h>

#include "host/shell/held_work.h"

// Posted to the held commands' window when a run that held work has ended.
inline constexpr UINT WM_RUN_HELD_COMMANDS = WM_APP + 1;

// The window that is told when held work waits; null forgets the queue.
void SetHeldCommandsWindow(HWND window);

// Load, Reload, Unload and Exit (and WM_CLOSE, as Exit) that arrive while a
// plug-in entry point or a script runs, its boxes included, are held: true
// when this one was. They are carried out in the order they came once the
// run is back at the message loop.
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
// The run has ended: held work is posted to be carried out.
void PostHeldCommands();

// Carrying held work out, one record at a time: a turn begins only when no
// run, host dialog or other turn is on the stack (an inner message loop can
// dispatch the posted message), and work held meanwhile joins this turn.
bool BeginHeldTurn();
bool TakeHeldWork(HeldWork* work);
void EndHeldTurn();

// After a plug-in's fault only Exit (and closing the window) is still wanted.
void DropHeldCommandsAfterFault();
