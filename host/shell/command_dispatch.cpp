#include "host/shell/command_dispatch.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/base/base_link.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/command_words.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/script_runner.h"
#include "host/settings/settings.h"
#include "host/shell/about_dialog.h"
#include "host/shell/browse_for_file.h"
#include "host/shell/command_history.h"
#include "host/shell/editor_dialog.h"
#include "host/shell/editor_template.h"
#include "host/shell/hot_key_dialog.h"
#include "host/shell/main_window.h"
#include "host/shell/recent_files_menu.h"
#include "host/shell/save_commands.h"

// The Edit command builds the editor's parameters and path in buffers this large.
constexpr int kEditBufferSize = 300;
constexpr int kStartMenuFolder = 11;

// Lines sent from the input box in this run; never written to disk.
static CommandHistory inputHistory;

void ForgetInputHistory() { inputHistory = {}; }

static void OpenWithShell(const char* path) { ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL); }

// The line stays in the input box, wholly selected, so Enter sends it again.
static void SendInputLine(HWND window)
{
    if (!IsPluginLoaded())
        return;
    char line[kTextSize] = "";
    HWND input = GetDlgItem(window, IDC_INPUT);
    GetWindowTextA(input, line, kTextSize);
    char typed[kTextSize];
    lstrcpynA(typed, line, kTextSize);
    SendCommand(line);  // cuts line into its words
    if (CountCommandWords(typed) > 0) {
        AddHistoryLine(&inputHistory, typed);
        RecordTypedLine(typed);
    }
    SendMessageA(input, EM_SETSEL, 0, -1);
}

// The Load dialog's file types: description and pattern pairs, NUL-separated.
static void BuildOpenFilter(char* filter) { BuildResFilter(filter, IDS_FILTER_FIRST, IDS_FILTER_LAST); }

static void LoadWithBrowser(HWND window)
{
    char extension[kTextSize] = "";
    char title[kTextSize] = "";
    LoadResText(AppInstance(), IDS_LOAD_EXTENSION, extension, kTextSize);
    LoadResText(AppInstance(), IDS_LOAD_TITLE, title, kTextSize);
    char folder[kTextSize];
    char name[kTextSize];
    lstrcpynA(folder, CurrentFolder(), kTextSize);
    lstrcpynA(name, CurrentFileName(), kTextSize);
    if (!BrowseForFile(folder, name, &CurrentSettings()->loadFilterIndex, BuildOpenFilter, extension, window, title,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
        return;
    SetCurrentFile(folder, name);
    char path[kTextSize];
    if (JoinPath(path, sizeof path, folder, name))
        NoteOpenedFile(path);
    OpenCurrentFile(0);
}

// An expansion that does not fit its buffer is refused: nothing is started.
static void EditCurrentFile()
{
    const HostSettings* settings = CurrentSettings();
    if (!settings->useEditor) {
        char path[kEditBufferSize];
        if (JoinPath(path, sizeof path, CurrentFolder(), CurrentFileName()))
            OpenWithShell(path);
        return;
    }
    char parameters[kEditBufferSize];
    if (!BuildEditorParameters(settings->editorCommandLine, CurrentFolder(), CurrentFileName(), parameters,
                               sizeof parameters))
        return;
    char program[kEditBufferSize];
    if (!JoinPath(program, sizeof program, settings->editorFolder, settings->editorFile))
        return;
    ShellExecuteA(nullptr, nullptr, program, parameters, nullptr, SW_SHOWNORMAL);
}

static void OpenSystemFolder()
{
    char folder[kTextSize];
    if (GetSystemDirectoryA(folder, kTextSize) != 0)
        OpenWithShell(folder);
}

static void OpenStartFolder()
{
    if (HostBaseLibrary()->table == nullptr)
        return;
    char folder[kTextSize] = "";
    if (BaseGetSpecialFolder(HostBaseLibrary(), folder, kStartMenuFolder))
        OpenWithShell(folder);
}

static void OpenManual()
{
    char path[kTextSize];
    ProgramFilePath(path, "manual.htm");
    if (path[0] != '\0')
        OpenWithShell(path);
}

static BOOL CarryOutCommand(HWND window, int commandId)
{
    switch (commandId) {
    case IDC_ENTER:
        SendInputLine(window);
        return TRUE;
    case IDM_LOAD:
        LoadWithBrowser(window);
        return TRUE;
    case IDM_RELOAD:
        OpenCurrentFile(0);
        return TRUE;
    case IDM_EDIT:
        EditCurrentFile();
        return TRUE;
    case IDM_SAVE_SCRIPT:
        SaveCommandsAsScript(window);
        return TRUE;
    case IDM_RECENT_FIRST:
    case IDM_RECENT_FIRST + 1:
    case IDM_RECENT_FIRST + 2:
    case IDM_RECENT_LAST:
        OpenRecentFile(commandId - IDM_RECENT_FIRST);
        return TRUE;
    case IDM_UNLOAD:
        UnloadPlugin();
        return TRUE;
    case IDM_EXIT:
        PostMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
    case IDM_OPTION_EDITOR:
        ShowEditorDialog(window);
        return TRUE;
    case IDM_OPTION_HOTKEY:
        ChooseReloadHotKey(window);
        return TRUE;
    case IDM_ABOUT:
        ShowAboutBox(window);
        return TRUE;
    case IDM_SYSTEM_FOLDER:
        OpenSystemFolder();
        return TRUE;
    case IDM_START_FOLDER:
        OpenStartFolder();
        return TRUE;
    case IDM_MANUAL:
        OpenManual();
        return TRUE;
    }
    return FALSE;
}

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

static void PostHeldCommands()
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
    heldCommands.push_back(commandId);
    SetRunEndedHandler(PostHeldCommands);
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

BOOL HandleMainCommand(HWND window, int commandId)
{
    if (UnloadsOrOpens(commandId) && HoldWhileRunning(commandId))
        return TRUE;
    return CarryOutCommand(window, commandId);
}

// Reload runs from the message loop, never inside another handler.
void HandleReloadHotKey(HWND window)
{
    SetForegroundWindow(mainWindow);
    PostMessageA(mainWindow, WM_COMMAND, IDM_RELOAD, 0);
}

// A single dropped file types its full path at the caret; nothing is opened.
static void InsertDroppedPath(HWND input, HDROP drop)
{
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1)
        return;
    UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    char* path = static_cast<char*>(malloc(length + 1));
    if (path == nullptr)
        return;
    DragQueryFileA(drop, 0, path, length + 1);
    SendMessageA(input, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(path));
    free(path);
}

// A recalled line is shown selected, as after Enter, so typing replaces it.
static void ShowInBox(HWND input, const char* line)
{
    SetWindowTextA(input, line);
    SendMessageA(input, EM_SETSEL, 0, -1);
}

// Up and Down walk the history, Escape empties the box; 0 for other keys.
static bool HandleHistoryKey(HWND input, WPARAM key)
{
    switch (key) {
    case VK_UP: {
        char box[kTextSize] = "";
        GetWindowTextA(input, box, kTextSize);
        if (const char* line = HistoryOlder(&inputHistory, box))
            ShowInBox(input, line);
        return true;
    }
    case VK_DOWN:
        ShowInBox(input, HistoryNewer(&inputHistory));
        return true;
    case VK_ESCAPE:
        LeaveHistory(&inputHistory);
        ShowInBox(input, "");
        return true;
    }
    return false;
}

// The dialog manager would turn Escape into the dialog's Cancel; the box keeps it.
static bool IsEscapeKey(LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_CHAR)
           && message->wParam == VK_ESCAPE;
}

LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        InsertDroppedPath(window, drop);
        DragFinish(drop);
        return 0;
    }
    case WM_GETDLGCODE:
        if (IsEscapeKey(lParam))
            return CallWindowProcA(InputBoxPrevious(), window, message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (HandleHistoryKey(window, wParam))
            return 0;
        break;
    case WM_CHAR:
        if (wParam == VK_ESCAPE)
            return 0;
        break;
    }
    return CallWindowProcA(InputBoxPrevious(), window, message, wParam, lParam);
}
