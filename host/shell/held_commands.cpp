#include "host/shell/held_commands.h"

#include <algorithm>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"

// Commands that unload the plug-in or open a file, held while a run is on the
// stack: otherwise a library could be freed under its own code, and a script
// would go on sending its lines to a plug-in that it did not load.
// Typed lines and dropped paths wait in the same queue, with their text.
static std::vector<HeldWork> heldWork;
static HWND heldWindow;
static bool carryingOutHeld;
static int openDialogs;

void SetHeldCommandsWindow(HWND window)
{
    heldWindow = window;
    if (window == nullptr)
        heldWork.clear();
}

static bool UnloadsOrOpens(int commandId)
{
    switch (commandId) {
    case IDM_LOAD:
    case IDM_RELOAD:
    case IDM_UNLOAD:
    case IDM_EXIT:
        return true;
    }
    return commandId >= IDM_RECENT_FIRST && commandId <= IDM_RECENT_LAST;
}

void PostHeldCommands()
{
    if (!heldWork.empty() && heldWindow != nullptr)
        PostMessageA(heldWindow, WM_RUN_HELD_COMMANDS, 0, 0);
}

static bool IsReload(const HeldWork& work) { return work.kind == HeldKind::command && work.commandId == IDM_RELOAD; }

// Behind held work a new command waits its turn, to keep their order.
static bool MustHold() { return IsPluginRunning() || openDialogs > 0 || (!heldWork.empty() && !carryingOutHeld); }

bool HoldWhileRunning(int commandId)
{
    if (!MustHold())
        return false;
    // A second Reload while one is held is the same Reload.
    if (commandId == IDM_RELOAD && std::any_of(heldWork.begin(), heldWork.end(), IsReload))
        return true;
    if (commandId == IDM_EXIT) {
        // A close request never waits behind Reloads.
        std::erase_if(heldWork, IsReload);
        heldWork.push_back({HeldKind::close, 0, {}});
        return true;
    }
    heldWork.push_back({HeldKind::command, commandId, {}});
    return true;
}

bool HoldIfUnloadsOrOpens(int commandId) { return UnloadsOrOpens(commandId) && HoldWhileRunning(commandId); }

static bool HoldWithText(HeldKind kind, const char* text)
{
    if (!MustHold())
        return false;
    heldWork.push_back({kind, 0, text});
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

bool TakeHeldWork(HeldWork* work)
{
    if (heldWork.empty())
        return false;
    *work = std::move(heldWork.front());
    heldWork.erase(heldWork.begin());
    return true;
}

void EndHeldTurn() { carryingOutHeld = false; }

void DropHeldCommandsAfterFault()
{
    std::erase_if(heldWork, [](const HeldWork& work) { return work.kind != HeldKind::close; });
}
