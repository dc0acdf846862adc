#include "host/shell/command_dispatch.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/script_runner.h"
#include "host/settings/settings.h"
#include "host/shell/app.h"
#include "host/shell/editor_template.h"
#include "host/shell/main_window.h"
#include "host/shell/window_routines.h"

// The Edit command builds the editor's parameters and path in buffers this large.
constexpr int kEditBufferSize = 300;
constexpr int kFilterSize = 6 * kTextSize + 1;
constexpr int kStartMenuFolder = 11;

static void OpenWithShell(const char* path) { ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL); }

// The line stays in the input box, wholly selected, so Enter sends it again.
static void SendInputLine(HWND window)
{
    if (!IsPluginLoaded())
        return;
    char line[kTextSize] = "";
    HWND input = GetDlgItem(window, IDC_INPUT);
    GetWindowTextA(input, line, kTextSize);
    SendCommand(line);
    SendMessageA(input, EM_SETSEL, 0, -1);
}

int BrowseForFile(char* folder, char* name, int* filterIndex, FilterBuilder buildFilter, const char* defaultExtension,
                  HWND owner, const char* title, DWORD flags)
{
    char filter[kFilterSize] = "";
    char file[kTextSize] = "";
    if (name != nullptr)
        lstrcpynA(file, name, kTextSize);
    if (buildFilter != nullptr)
        buildFilter(filter);

    // The 76-byte form, without the fields of later platform versions.
    OPENFILENAMEA request = {};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.lpstrFilter = buildFilter != nullptr ? filter : nullptr;
    request.nFilterIndex = filterIndex != nullptr ? *filterIndex : 0;
    request.lpstrFile = file;
    request.nMaxFile = kTextSize;
    request.lpstrFileTitle = name;
    request.nMaxFileTitle = kTextSize;
    request.lpstrInitialDir = folder;
    request.lpstrTitle = title;
    request.Flags = flags;
    request.lpstrDefExt = defaultExtension;
    if (!GetOpenFileNameA(&request))
        return 0;

    if (filterIndex != nullptr)
        *filterIndex = static_cast<int>(request.nFilterIndex);
    if (folder != nullptr) {
        file[request.nFileOffset] = '\0';
        lstrcpynA(folder, file, kTextSize);
    }
    return 1;
}

static void LoadWithBrowser(HWND window)
{
    char extension[kTextSize] = "";
    char title[kTextSize] = "";
    LoadResText(appInstance, IDS_LOAD_EXTENSION, extension, kTextSize);
    LoadResText(appInstance, IDS_LOAD_TITLE, title, kTextSize);
    if (!BrowseForFile(currentFolder, currentFileName, &hostSettings.loadFilterIndex, BuildOpenFilter, extension,
                       window, title, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
        return;
    OpenCurrentFile(0);
}

// An expansion that does not fit its buffer is refused: nothing is started.
static void EditCurrentFile()
{
    if (!hostSettings.useEditor) {
        char path[kEditBufferSize];
        if (strlen(currentFolder) + strlen(currentFileName) >= sizeof path)
            return;
        strcpy(path, currentFolder);
        strcat(path, currentFileName);
        OpenWithShell(path);
        return;
    }
    char parameters[kEditBufferSize];
    if (!BuildEditorParameters(hostSettings.editorCommandLine, currentFolder, currentFileName, parameters,
                               sizeof parameters))
        return;
    char program[kEditBufferSize];
    if (strlen(hostSettings.editorFolder) + strlen(hostSettings.editorFile) >= sizeof program)
        return;
    strcpy(program, hostSettings.editorFolder);
    strcat(program, hostSettings.editorFile);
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
    if (baseLibrary.table == nullptr)
        return;
    char folder[kTextSize] = "";
    if (BaseGetSpecialFolder(&baseLibrary, folder, kStartMenuFolder))
        OpenWithShell(folder);
}

static void OpenManual()
{
    char path[kTextSize];
    ProgramFilePath(path, "manual.htm");
    if (path[0] != '\0')
        OpenWithShell(path);
}

BOOL HandleMainCommand(HWND window, int commandId)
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
    case IDM_UNLOAD:
        UnloadPlugin();
        return TRUE;
    case IDM_EXIT:
        PostMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
    case IDM_OPTION_EDITOR:
    case IDM_OPTION_HOTKEY:
    case IDM_ABOUT:
        // The option dialogs and the About box are not built yet.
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

LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        InsertDroppedPath(window, drop);
        DragFinish(drop);
        return 0;
    }
    return CallWindowProcA(mainWindowState.inputBoxPrevious, window, message, wParam, lParam);
}
