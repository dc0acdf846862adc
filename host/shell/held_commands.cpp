#include "host/shell/held_commands.h"

#include "host/plugin/plugin_host.h"

// Commands that unload the plug-in or open a file, held while a run is on the
// stack: otherwise a library could be freed under its own code, and a script
// would go on sending its lines to a plug-in that it did not load.
// Typed lines and dropped paths wait in the same queue, with their text.
static HeldQueue heldWork;
static HWND heldWindow;
static bool carryingOutHeld;
static int openDialogs;

void SetHeldCommandsWindow(HWND window)
{
    heldWindow = window;
    if (window == nullptr)
        heldWork.clear();
}

void PostHeldCommands()
{
    if (!heldWork.empty() && heldWindow != nullptr)
        PostMessageA(heldWindow, WM_RUN_HELD_COMMANDS, 0, 0);
}

// Behind held work a new command waits its turn, to keep their order.
static bool MustHold() { return IsPluginRunning() || openDialogs > 0 || (!heldWork.empty() && !carryingOutHeld); }

bool HoldWhileRunning(int commandId)
{
    if (!MustHold())
        return false;
    AddHeldCommand(&heldWork, commandId);
    return true;
}

bool HoldIfUnloadsOrOpens(int commandId) { return UnloadsOrOpens(commandId) && HoldWhileRunning(commandId); }

static bool HoldWithText(HeldKind kind, const char* text)
{
    if (!MustHold())
        return false;
    AddHeldText(&heldWork, kind, text);
    return true;
}

bool HoldLineWhileRunning(const char* line) { return HoldWithText(HeldKind::typedLine, line); }

bool HoldDropWhileRunning(const char* path) { return HoldWithText(HeldKind::droppedPath, path); }

void BeginHostDialog() { ++openDialogs; }

void EndHostDialog()
{
    if (--openDialogs == 0)
        PostHeldCommands();
}

bool BeginHeldTurn()
{
    if (IsPluginRunning() || openDialogs > 0 || carryingOutHeld)
        return false;
    carryingOutHeld = true;
    return true;
}

bool TakeHeldWork(HeldWork* work) { return TakeFirstHeld(&heldWork, work); }

void EndHeldTurn() { carryingOutHeld = false; }

void DropHeldCommandsAfterFault() { KeepOnlyCloseRequests(&heldWork); }
