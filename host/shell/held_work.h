// Held work: what the user asks for while a plug-in entry point, a script or
// one of the host's own dialogs is on the stack, as plain records in one
// queue, and the rules of that queue.
#pragma once
#include <string>
#include <vector>

enum class HeldKind {
    command,      // a menu command, by its identifier
    typedLine,    // a line sent with Enter, with its text
    droppedPath,  // a file dropped on the input box, with its path
    close,        // File > Exit or a close request
};

struct HeldWork {
    HeldKind kind;
    int commandId;     // for HeldKind::command
    std::string text;  // the line or the path
};

using HeldQueue = std::vector<HeldWork>;

// The menu commands that are held: those that unload the plug-in or open a
// file (Load, Reload, Unload, Exit and the recent files).
bool UnloadsOrOpens(int commandId);

// Exit joins as a close request, which never waits behind Reloads; a second
// Reload while one is held is the same Reload.
void AddHeldCommand(HeldQueue* queue, int commandId);
void AddHeldText(HeldQueue* queue, HeldKind kind, const char* text);
// The oldest record leaves the queue; false when it is empty.
bool TakeFirstHeld(HeldQueue* queue, HeldWork* work);
// After a plug-in's fault only closing the window is still wanted.
void KeepOnlyCloseRequests(HeldQueue* queue);
