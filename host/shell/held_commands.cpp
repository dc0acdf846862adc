#include "host/shell/held_commands.h"

#include <algorithm>
#include <vector>

#include "host/base/front_end.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "host/shell/menu_commands.h"

// Commands that unload the plug-in or open a file, held while a run is on the
// stack: otherwise a library could be freed under its own code, and a script
// would go on sending its lines to a plug-in that it did not load.
static std::vector<int> heldCommands;
static bool carryingOutHeld;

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
    if (!heldCommands.empty() && mainWindow != nullptr)
        PostMessageA(mainWindow, WM_RUN_HELD_COMMANDS, 0, 0);
}

bool HoldWhileRunning(int commandId)
{
    // Behind held commands a new one waits its turn, to keep their order.
    if (!IsPluginRunning() && (heldCommands.empty() || carryingOutHeld))
        return false;
    // A second Reload while one is held is the same Reload.
    if (commandId == IDM_RELOAD
        && std::find(heldCommands.begin(), heldCommands.end(), IDM_RELOAD) != heldCommands.end())
        return true;
    // A close request never waits behind Reloads.
    if (commandId == IDM_EXIT)
        heldCommands.erase(std::remove(heldCommands.begin(), heldCommands.end(), IDM_RELOAD), heldCommands.end());
    heldCommands.push_back(commandId);
    return true;
}

void RunHeldCommands(HWND window)
{
    // Another run, or the dialog of a held command, may have this message
    // dispatched in its own loop; the outer turn goes on with the rest.
    if (IsPluginRunning() || carryingOutHeld)
        return;
    carryingOutHeld = true;
    while (!heldCommands.empty() && IsWindow(window)) {
        int commandId = heldCommands.front();
        heldCommands.erase(heldCommands.begin());
        if (commandId == IDM_EXIT)
            SendMessageA(window, WM_CLOSE, 0, 0);
        else
            CarryOutCommand(window, commandId);
    }
    carryingOutHeld = false;
}

void ForgetHeldCommands() { heldCommands.clear(); }

bool HoldIfUnloadsOrOpens(int commandId) { return UnloadsOrOpens(commandId) && HoldWhileRunning(commandId); }
