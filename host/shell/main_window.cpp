#include "host/shell/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/script_runner.h"
#include "host/script/text_helpers.h"
#include "host/services/output_area.h"
#include "host/settings/about_texts.h"
#include "host/settings/hot_key.h"
#include "host/settings/settings.h"
#include "host/shell/app.h"
#include "host/shell/command_dispatch.h"
#include "host/shell/tooltips.h"
#include "host/shell/window_routines.h"

HWND mainWindow;
MainWindowState mainWindowState;

static char baseTitle[kBaseTitleSize];

const char* BaseTitle() { return baseTitle; }

static WindowSize OuterSize(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The console lies exactly over the output area and starts hidden.
static void CreateConsole(HWND window)
{
    RECT rect;
    GetWindowRect(GetDlgItem(window, IDC_OUTPUT), &rect);
    RectToSize(&rect);
    POINT topLeft = {rect.left, rect.top};
    ScreenToClient(window, &topLeft);
    CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "", 0x40B108C4, topLeft.x, topLeft.y, rect.right, rect.bottom, window,
                    reinterpret_cast<HMENU>(IDC_CONSOLE), appInstance, nullptr);
}

static void InstallInputBox(HWND window)
{
    HWND input = GetDlgItem(window, IDC_INPUT);
    mainWindowState.inputBoxPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputBoxProc)));
    DragAcceptFiles(input, TRUE);
}

// At the initial minimum the input box is 0 wide and the output area 0 high.
static void InitLayoutSizes(HWND window)
{
    mainWindowState.laidOut = OuterSize(window);
    mainWindowState.minTrack.width = mainWindowState.laidOut.width - OuterSize(GetDlgItem(window, IDC_INPUT)).width;
    mainWindowState.minTrack.height = mainWindowState.laidOut.height - OuterSize(GetDlgItem(window, IDC_OUTPUT)).height;
}

// The file named on the command line, else intro.kvs beside the program.
static void OpenStartupFile(const char* commandLine)
{
    char path[kTextSize] = "";
    if (commandLine != nullptr && commandLine[0] != '\0' && baseLibrary.table != nullptr)
        BasePathFromCommandLine(&baseLibrary, path, commandLine);
    if (path[0] == '\0')
        ProgramFilePath(path, "intro.kvs");
    if (baseLibrary.table == nullptr || path[0] == '\0' || !BaseFileExists(&baseLibrary, path, 0)) {
        UpdateMainTitle(0, nullptr, 0);
        return;
    }
    SplitPath(currentFolder, currentFileName, path);
    OpenCurrentFile(0);
}

static void InitMainWindow(HWND window, const char* commandLine)
{
    mainWindow = window;
    CreateConsole(window);
    InstallInputBox(window);
    InitLayoutSizes(window);
    DescrambleAboutLines();
    SetMenu(window, LoadMenuA(appInstance, "Menu"));
    CreateStatusWindowA(WS_CHILD | WS_VISIBLE, nullptr, window, IDC_STATUS);
    LoadSettings();
    RegisterReloadHotKey(window, 1, hostSettings.hotKey);
    DescrambleBaseTitle(baseTitle);
    EnableWindow(GetDlgItem(window, IDC_INPUT), FALSE);
    mainWindowState.initialMinTrack = mainWindowState.minTrack;
    OpenStartupFile(commandLine);
    CreateTooltips(window);
}

// Controls keep their distances to the right and bottom edges; a dimension
// below its minimum (as when minimised) is left alone and not remembered.
static void LayoutControls(HWND window)
{
    WindowSize size = OuterSize(window);
    HWND output = GetDlgItem(window, IDC_OUTPUT);
    HWND console = GetDlgItem(window, IDC_CONSOLE);
    HWND input = GetDlgItem(window, IDC_INPUT);
    HWND enter = GetDlgItem(window, IDC_ENTER);
    HWND status = GetDlgItem(window, IDC_STATUS);
    if (size.width >= mainWindowState.minTrack.width) {
        int dw = size.width - mainWindowState.laidOut.width;
        ShiftChild(window, output, 0, 0, dw, 0, TRUE);
        ShiftChild(window, console, 0, 0, dw, 0, TRUE);
        ShiftChild(window, input, 0, 0, dw, 0, TRUE);
        ShiftChild(window, enter, dw, 0, 0, 0, TRUE);
        GrowOutputTool(dw, 0);
        mainWindowState.laidOut.width = size.width;
    }
    if (size.height >= mainWindowState.minTrack.height) {
        int dh = size.height - mainWindowState.laidOut.height;
        ShiftChild(window, output, 0, 0, 0, dh, TRUE);
        ShiftChild(window, console, 0, 0, 0, dh, TRUE);
        ShiftChild(window, input, 0, dh, 0, 0, TRUE);
        ShiftChild(window, enter, 0, dh, 0, 0, TRUE);
        GrowOutputTool(0, dh);
        InvalidateRect(status, nullptr, TRUE);
        mainWindowState.laidOut.height = size.height;
    }
    if (IsWindowVisible(status))
        SendMessageA(status, WM_SIZE, 0, 0);
}

static void TrackWindowPosition(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    if (rect.right - rect.left >= mainWindowState.minTrack.width
        && rect.bottom - rect.top >= mainWindowState.minTrack.height)
        mainWindowState.position = {rect.left, rect.top};
}

static void ReportTrackingLimits(MINMAXINFO* info)
{
    info->ptMinTrackSize = {mainWindowState.minTrack.width, mainWindowState.minTrack.height};
    if (mainWindowState.outputSizeLock)
        info->ptMaxTrackSize = info->ptMinTrackSize;
}

static void ShowMenuHelp(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND status = GetDlgItem(window, IDC_STATUS);
    if (reinterpret_cast<HMENU>(lParam) == GetMenu(window) && (HIWORD(wParam) & MF_POPUP)) {
        char text[kTextSize] = "";
        LoadResText(appInstance, IDS_MENU_FILE + LOWORD(wParam), text, kTextSize);
        SendMessageA(status, SB_SIMPLE, TRUE, 0);
        SendMessageA(status, SB_SETTEXTA, 255, reinterpret_cast<LPARAM>(text));
        return;
    }
    UINT noIds[2] = {0, 0};
    MenuHelp(WM_MENUSELECT, wParam, lParam, nullptr, appInstance, status, noIds);
}

// A plug-in that refuses to go keeps the window open, and nothing is saved.
static void CloseMainWindow(HWND window)
{
    if (!UnloadPlugin())
        return;
    SaveSettings();
    SetWindowLongPtrA(GetDlgItem(window, IDC_INPUT), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(mainWindowState.inputBoxPrevious));
    DestroyWindow(window);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitMainWindow(window, reinterpret_cast<const char*>(lParam));
        break;
    case WM_SIZE:
        LayoutControls(window);
        return TRUE;
    case WM_MOVE:
        TrackWindowPosition(window);
        return TRUE;
    case WM_GETMINMAXINFO:
        ReportTrackingLimits(reinterpret_cast<MINMAXINFO*>(lParam));
        return TRUE;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IDC_OUTPUT)
            break;
        PaintOutputArea(item->hDC, &item->rcItem);
        return TRUE;
    }
    case WM_MENUSELECT:
        ShowMenuHelp(window, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        if (HandleMainCommand(window, LOWORD(wParam)))
            return TRUE;
        break;
    case WM_HOTKEY:
        HandleReloadHotKey(window);
        return TRUE;
    case WM_CLOSE:
        CloseMainWindow(window);
        return TRUE;
    case WM_DESTROY:
        DestroyTooltips();
        PostQuitMessage(0);
        return TRUE;
    case WM_NCDESTROY:
        mainWindow = nullptr;
        break;
    case WM_NOTIFY:
        HandleTooltipNotify(window, reinterpret_cast<NMHDR*>(lParam));
        return TRUE;
    }
    return DialogFallback(window, message, wParam, lParam);
}

void UpdateMainTitle(int loaded, const char* path, int isScript)
{
    if (!loaded) {
        SetWindowTextA(mainWindow, baseTitle);
        SetItemResText(mainWindow, IDC_STATUS, appInstance, IDS_NO_DLL);
        return;
    }
    const char* kind = isScript ? "Script" : "DLL";
    const char* pluginTitle = pluginBlock.title;
    size_t length = strlen(baseTitle) + 3 + strlen(kind) + 1 + strlen(path);
    if (pluginTitle != nullptr)
        length += strlen(pluginTitle) + 3;
    char* title = static_cast<char*>(malloc(length + 1));
    if (title == nullptr)
        return;
    strcpy(title, baseTitle);
    strcat(title, " - ");
    if (pluginTitle != nullptr) {
        strcat(title, pluginTitle);
        strcat(title, " - ");
    }
    strcat(title, kind);
    strcat(title, "=");
    strcat(title, path);
    SetWindowTextA(mainWindow, title);
    free(title);
}
