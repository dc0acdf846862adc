#include "host/shell/menu_commands.h"

#include <commdlg.h>
#include <shellapi.h>

#include "host/base/base_link.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/script_runner.h"
#include "host/settings/settings.h"
#include "host/shell/about_dialog.h"
#include "host/shell/browse_for_file.h"
#include "host/shell/dropped_files.h"
#include "host/shell/editor_dialog.h"
#include "host/shell/editor_template.h"
#include "host/shell/held_commands.h"
#include "host/shell/hot_key_dialog.h"
#include "host/shell/input_box.h"
#include "host/shell/main_window.h"
#include "host/shell/recent_files_menu.h"
#include "host/shell/rebuild_watch.h"
#include "host/shell/reload_hot_key.h"
#include "host/shell/save_commands.h"
#include "host/shell/view_menu.h"

// The Edit command builds the editor's parameters and path in buffers this large.
constexpr int kEditBufferSize = 300;
constexpr int kStartMenuFolder = 11;

static bool OpenWithShell(const char* path)
{
    // ShellExecuteA returns a number dressed as a handle: above 32 means success, 32 or less is an
    // error code. With a null verb the shell takes the default action for the path, so this serves
    // folders as well as files.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

// A manual or folder the system cannot open is named, so the user can go there.
static void OpenOrSayWhere(const char* path)
{
    if (!OpenWithShell(path))
        ResMessageBoxWithDetail(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_SHELL_OPEN_FAILED, path, MB_OK);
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
    // The dialog works on copies, so a cancelled choice leaves the current file as it was.
    lstrcpynA(folder, CurrentFolder(), kTextSize);
    lstrcpynA(name, CurrentFileName(), kTextSize);
    if (!BrowseForFile(folder, name, &CurrentSettings()->loadFilterIndex, BuildOpenFilter, extension, window, title,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
        return;
    SetCurrentFile(folder, name);
    // The recent list needs one joined path. If the join fails, the file is still opened below and
    // is merely not listed.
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
        OpenOrSayWhere(folder);
}

static void OpenStartFolder()
{
    // The folder is looked up through the base library's table; without one the command quietly
    // does nothing.
    if (HostBaseLibrary()->table == nullptr)
        return;
    char folder[kTextSize] = "";
    if (BaseGetSpecialFolder(HostBaseLibrary(), folder, kStartMenuFolder))
        OpenOrSayWhere(folder);
}

static void OpenManual()
{
    char path[kTextSize];
    ProgramFilePath(path, "manual.htm");
    if (path[0] != '\0')
        OpenOrSayWhere(path);
}

// The command itself, with no holding.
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
        NoteReloadBegins();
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
    if (HandleRebuildCommand(commandId))
        return TRUE;
    return HandleResultsCommand(window, commandId);
}

BOOL HandleMainCommand(HWND window, int commandId)
{
    // This must come before the holding step. TakeReloadCommand also clears the mark that a hot
    // key Reload is queued; if a Reload were held first, the mark would stay set and
    // HandleReloadHotKey would ignore further presses.
    if (commandId == IDM_RELOAD && !TakeReloadCommand(window))
        return TRUE;
    // A held command counts as handled too. The queue later runs it through CarryOutCommand, so it
    // is not held a second time.
    if (HoldIfUnloadsOrOpens(commandId))
        return TRUE;
    return CarryOutCommand(window, commandId);
}

static void CarryOutHeld(HWND window, const HeldWork& work)
{
    switch (work.kind) {
    case HeldKind::close:
        SendMessageA(window, WM_CLOSE, 0, 0);
        return;
    case HeldKind::typedLine:
        SendTypedLine(window, work.text.c_str());
        return;
    case HeldKind::droppedPath:
        InsertPathAtCaret(GetDlgItem(window, IDC_INPUT), work.text.c_str());
        return;
    case HeldKind::command:
        CarryOutCommand(window, work.commandId);
        return;
    }
}

// Another run, or the dialog of a held command, may have the message
// dispatched in its own loop; the outer turn goes on with the rest.
void CarryOutHeldWork(HWND window)
{
    if (!BeginHeldTurn())
        return;
    HeldWork work;
    while (IsWindow(window) && TakeHeldWork(&work))
        CarryOutHeld(window, work);
    EndHeldTurn();
}
