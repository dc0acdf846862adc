#include "host/shell/held_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/base/front_end.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/dropped_files.h"
#include "host/shell/input_box.h"
#include "host/shell/main_window.h"
#include "host/shell/menu_commands.h"

// Commands that unload the plug-in or open a file, held while a run is on the
// stack: otherwise a library could be freed under its own code, and a script
// would go on sending its lines to a plug-in that it did not load.
// Typed lines and dropped paths wait in the same queue, with their text.
struct HeldCommand {
    int commandId;  // IDC_ENTER for a typed line, kDroppedPath for a drop
    std::string text;
};
constexpr int kDroppedPath = -1;

static std::vector<HeldCommand> heldCommands;
static bool carryingOutHeld;
static int openDialogs;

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

static bool IsHeld(int commandId)
{
    return std::any_of(heldCommands.begin(), heldCommands.end(),
                       [commandId](const HeldCommand& held) { return held.commandId == commandId; });
}

// Behind held commands a new one waits its turn, to keep their order.
static bool MustHold() { return IsPluginRunning() || openDialogs > 0 || (!heldCommands.empty() && !carryingOutHeld); }

bool HoldWhileRunning(int commandId)
{
    if (!MustHold())
        return false;
    // A second Reload while one is held is the same Reload.
    if (commandId == IDM_RELOAD && IsHeld(IDM_RELOAD))
        return true;
    // A close request never waits behind Reloads.
    if (commandId == IDM_EXIT)
        std::erase_if(heldCommands, [](const HeldCommand& held) { return held.commandId == IDM_RELOAD; });
    heldCommands.push_back({commandId, {}});
    return true;
}

bool HoldLineWhileRunning(const char* line)
{
    if (!MustHold())
        return false;
    heldCommands.push_back({IDC_ENTER, line});
    return true;
}

bool HoldDropWhileRunning(const char* path)
{
    if (!MustHold())
        return false;
    heldCommands.push_back({kDroppedPath, path});
    return true;
}

void RunHeldCommands(HWND window)
{
    // Another run, or the dialog of a held command, may have this message
    // dispatched in its own loop; the outer turn goes on with the rest.
    if (IsPluginRunning() || openDialogs > 0 || carryingOutHeld)
        return;
    carryingOutHeld = true;
    while (!heldCommands.empty() && IsWindow(window)) {
        HeldCommand held = heldCommands.front();
        heldCommands.erase(heldCommands.begin());
        if (held.commandId == IDM_EXIT)
            SendMessageA(window, WM_CLOSE, 0, 0);
        else if (held.commandId == IDC_ENTER)
            SendTypedLine(window, held.text.c_str());
        else if (held.commandId == kDroppedPath)
            InsertPathAtCaret(GetDlgItem(window, IDC_INPUT), held.text.c_str());
        else
            CarryOutCommand(window, held.commandId);
    }
    carryingOutHeld = false;
}

void BeginHostDialog() { ++openDialogs; }

void EndHostDialog()
{
    if (--openDialogs == 0)
        PostHeldCommands();
}

void ForgetHeldCommands() { heldCommands.clear(); }

void DropHeldCommandsAfterFault()
{
    heldCommands.erase(std::remove_if(heldCommands.begin(), heldCommands.end(),
                                      [](const HeldCommand& held) { return held.commandId != IDM_EXIT; }),
                       heldCommands.end());
}

bool HoldIfUnloadsOrOpens(int commandId) { return UnloadsOrOpens(commandId) && HoldWhileRunning(commandId); }
