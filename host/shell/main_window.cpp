#include "host/shell/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/base/base_link.h"
#include "host/base/command_line.h"
#include "host/base/dialog_fallback.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/plugin/hang_watch.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/error_detail.h"
#include "host/script/script_runner.h"
#include "host/services/console.h"
#include "host/services/output_area.h"
#include "host/services/runtime_text.h"
#include "host/shell/about_texts.h"
#include "host/shell/console_window.h"
#include "host/settings/hot_key.h"
#include "host/settings/settings.h"
#include "host/shell/held_commands.h"
#include "host/shell/input_box.h"
#include "host/shell/menu_commands.h"
#include "host/shell/rebuild_watch.h"
#include "host/shell/reload_hot_key.h"
#include "host/shell/recent_files_menu.h"
#include "host/shell/startup_argument.h"
#include "host/shell/save_commands.h"
#include "host/shell/status_bar.h"
#include "host/shell/tooltips.h"
#include "host/shell/view_menu.h"

struct MainWindowState {
    WindowSize laidOut;          // outer size the controls were last laid out for
    int laidOutClientHeight;     // the client height of that layout; 0 until the menu bar is attached
    int outputToInputGap;        // pixels from the output area's bottom to the input row's top
    POINT position;              // outer left/top, taken while not below the minimum
    WindowSize minTrack;         // smallest outer size the user can drag to
    WindowSize initialMinTrack;  // what unloading restores minTrack to
    int outputSizeLock;          // while on, the maximum tracking size equals minTrack
    WindowSize beforeLock;       // outer size when the lock went on, given back at the unload
};

HWND mainWindow;
static MainWindowState mainWindowState;

void ResetMainWindowState() { mainWindowState = {}; }

WindowSize MinTrackSize() { return mainWindowState.minTrack; }

WindowSize InitialMinTrackSize() { return mainWindowState.initialMinTrack; }

int IsOutputSizeLocked() { return mainWindowState.outputSizeLock; }

// A read-only multi-line edit control with both scroll bars, hidden until a
// plug-in asks for it.
constexpr DWORD kConsoleStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE
                                | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY;

// The output area paints from its own WM_PAINT and hands the main window
// the owner-draw request itself, with the paint's drawing context and its
// client rectangle: the static control's own route (a colour message, then
// WM_DRAWITEM through the dialog) cost a paint of the output area more than
// the blit itself. Whoever watches the main window still sees each request.
// Other requests to draw (a print of the client area) take the control's route.
static WNDPROC outputPrevious;

static void SendOutputDrawItem(HWND output, HDC dc)
{
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = IDC_OUTPUT;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled(output) ? 0 : ODS_DISABLED;
    item.hwndItem = output;
    item.hDC = dc;
    GetClientRect(output, &item.rcItem);
    SendMessageA(GetParent(output), WM_DRAWITEM, IDC_OUTPUT, reinterpret_cast<LPARAM>(&item));
}

static LRESULT CALLBACK OutputAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && wParam == 0) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        SendOutputDrawItem(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    return CallWindowProcA(outputPrevious, window, message, wParam, lParam);
}

static void PaintOutputDirectly(HWND output)
{
    outputPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(output, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputAreaProc)));
}

// The console lies exactly over the output area and starts hidden.
static void CreateConsole(HWND window)
{
    RECT rect;
    GetWindowRect(GetDlgItem(window, IDC_OUTPUT), &rect);
    RectToSize(&rect);
    POINT topLeft = {rect.left, rect.top};
    ScreenToClient(window, &topLeft);
    AttachConsole(CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "", kConsoleStyle, topLeft.x, topLeft.y, rect.right,
                                  rect.bottom, window, reinterpret_cast<HMENU>(IDC_CONSOLE), AppInstance(), nullptr));
}

// A child's window rectangle in the parent's client coordinates.
static RECT PlaceInParent(HWND parent, HWND child)
{
    RECT place = {};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

static int ClientHeight(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    return client.bottom;
}

// At the initial minimum the input box is 0 wide and the output area 0 high.
static void InitLayoutSizes(HWND window)
{
    mainWindowState.laidOut = OuterSize(window);
    mainWindowState.minTrack.width = mainWindowState.laidOut.width - OuterSize(GetDlgItem(window, IDC_INPUT)).width;
    mainWindowState.minTrack.height = mainWindowState.laidOut.height - OuterSize(GetDlgItem(window, IDC_OUTPUT)).height;
    mainWindowState.outputToInputGap =
        PlaceInParent(window, GetDlgItem(window, IDC_INPUT)).top - PlaceInParent(window, GetDlgItem(window, IDC_OUTPUT)).bottom;
}

// The template leaves the menu bar its room: only a later change of the
// client height moves the controls.
static void AttachMenuBar(HWND window)
{
    SetMenu(window, LoadMenuA(AppInstance(), "Menu"));
    mainWindowState.laidOutClientHeight = ClientHeight(window);
}

// How much the output area's height changes when the input row moves by dh:
// it keeps its gap to the input row, and is never less than nothing high.
static int OutputHeightChange(HWND window, HWND output, HWND input, int dh)
{
    const RECT outputPlace = PlaceInParent(window, output);
    const int top = PlaceInParent(window, input).top + dh - mainWindowState.outputToInputGap;
    const int height = top > outputPlace.top ? top - outputPlace.top : 0;
    return height - (outputPlace.bottom - outputPlace.top);
}

// A relative path is taken from the folder the program started in, once:
// a file dialog may move the working folder later, and Reload, Edit, the
// title and the recent files all need the same file. "" when the full path
// does not fit, which makes it a missing file.
static DWORD MakeFullPath(char* path)
{
    if (path[0] == '\0')
        return 0;
    char full[kTextSize];
    DWORD length = GetFullPathNameA(path, kTextSize, full, nullptr);
    if (length == 0 || length >= static_cast<DWORD>(kTextSize))
        path[0] = '\0';
    else
        strcpy(path, full);
    return length;
}

// The first argument's length, split as the base library splits it.
static int NamedPathLength(const char* commandLine)
{
    std::string argument;
    NextCommandLineArgument(commandLine, &argument);
    return static_cast<int>(argument.size());
}

// A named file that is skipped for its length says so; any other missing file is silent.
static void ShowPathTooLong(int length)
{
    ShowDetailedBox(IDS_ERROR_CAPTION, IDS_STARTUP_PATH_TOO_LONG, FormatResText(IDS_DETAIL_PATH_LENGTH, length));
}

// The file named on the command line, else intro.kvs beside the program.
static void OpenStartupFile(const char* commandLine)
{
    BaseLibrary* base = HostBaseLibrary();
    char path[kTextSize] = "";
    const bool namesFile = CommandLineNamesFile(commandLine);
    if (namesFile && base->table != nullptr) {
        BasePathFromCommandLine(base, path, commandLine);
        const int written = NamedPathLength(commandLine);
        if (path[0] == '\0' && written >= kTextSize)
            ShowPathTooLong(written);
        const DWORD full = MakeFullPath(path);
        if (path[0] == '\0' && full >= static_cast<DWORD>(kTextSize))
            ShowPathTooLong(static_cast<int>(full - 1));
    }
    // A named path that does not fit the buffer is a missing file, not no
    // file: intro.kvs must not run in its place.
    if (!namesFile)
        ProgramFilePath(path, "intro.kvs");
    if (base->table == nullptr || path[0] == '\0' || !BaseFileExists(base, path, 0)) {
        UpdateMainTitle(0, nullptr, 0);
        return;
    }
    SetCurrentPath(path);
    if (namesFile)
        NoteOpenedFile(path);
    // Until a file opens the window shows the base title and "No DLL is
    // loaded.", also after a script error that loads nothing.
    UpdateMainTitle(0, nullptr, 0);
    OpenCurrentFile(0);
}

// A faulted plug-in is gone, but its session can still be saved as a script.
static void AfterPluginFault()
{
    DropHeldCommandsAfterFault();
    KeepSessionAfterFault();
}

// Private to the main window; WM_APP + 1 is WM_RUN_HELD_COMMANDS, WM_APP + 3 WM_RELOAD_BEGAN.
constexpr UINT WM_CREATE_TOOLTIPS = WM_APP + 2;
// After a run, once the loop waits: room for the session log's next run.
constexpr UINT WM_PREPARE_LOG_ROOM = WM_APP + 4;
constexpr UINT WM_RUNTIME_TEXT = WM_APP + 5;

static void InitMainWindow(HWND window, const char* commandLine)
{
    mainWindow = window;
    SetHeldCommandsWindow(window);
    CreateConsole(window);
    InstallInputBox(GetDlgItem(window, IDC_INPUT));
    InitLayoutSizes(window);
    DescrambleAboutLines();
    AttachMenuBar(window);
    AttachStatusBar(CreateStatusWindowA(WS_CHILD | WS_VISIBLE, nullptr, window, IDC_STATUS));
    SetOutputWindow(GetDlgItem(window, IDC_OUTPUT));
    PaintOutputDirectly(GetDlgItem(window, IDC_OUTPUT));
    SetConsoleControl(GetDlgItem(window, IDC_CONSOLE));
    SetFrontEnd(MainWindowFrontEnd());
    LoadSettings(window, mainWindowState.minTrack);
    ApplyRebuildSettings();
    // Before the start-up file: a start-up script's hang is asked about too.
    WatchPluginCalls(CurrentSettings()->hangLimitSeconds);
    ShowRecentFiles();
    RegisterReloadHotKey(window, 1, CurrentSettings()->hotKey);
    DescrambleBaseTitle();
    EnableWindow(GetDlgItem(window, IDC_INPUT), FALSE);
    mainWindowState.initialMinTrack = mainWindowState.minTrack;
    OpenStartupFile(commandLine);
    // Tooltips can wait until the window shows.
    PostMessageA(window, WM_CREATE_TOOLTIPS, 0, 0);
}

// Controls keep their distances to the right and bottom edges; a dimension
// below its minimum (as when minimised) is left alone and not remembered.
// The input row follows the client area's bottom, so a menu bar that wraps
// onto more rows in a narrow window takes its room from the output area,
// not from the input row under the status bar.
static void LayoutControls(HWND window)
{
    WindowSize size = OuterSize(window);
    const int clientHeight = ClientHeight(window);
    const bool menuAttached = mainWindowState.laidOutClientHeight > 0;
    HWND output = GetDlgItem(window, IDC_OUTPUT);
    HWND console = GetDlgItem(window, IDC_CONSOLE);
    HWND input = GetDlgItem(window, IDC_INPUT);
    HWND enter = GetDlgItem(window, IDC_ENTER);
    HWND status = GetDlgItem(window, IDC_STATUS);
    // A move by nothing still costs each control a round of window messages.
    if (size.width >= mainWindowState.minTrack.width && size.width != mainWindowState.laidOut.width) {
        int dw = size.width - mainWindowState.laidOut.width;
        ShiftChild(window, output, 0, 0, dw, 0, TRUE);
        ShiftChild(window, console, 0, 0, dw, 0, TRUE);
        ShiftChild(window, input, 0, 0, dw, 0, TRUE);
        ShiftChild(window, enter, dw, 0, 0, 0, TRUE);
        GrowOutputTool(dw, 0);
        mainWindowState.laidOut.width = size.width;
    }
    const bool heightChanged = size.height != mainWindowState.laidOut.height
                               || (menuAttached && clientHeight != mainWindowState.laidOutClientHeight);
    if (size.height >= mainWindowState.minTrack.height && heightChanged) {
        const int dh = menuAttached ? clientHeight - mainWindowState.laidOutClientHeight
                                    : size.height - mainWindowState.laidOut.height;
        const int outputDh = OutputHeightChange(window, output, input, dh);
        ShiftChild(window, output, 0, 0, 0, outputDh, TRUE);
        ShiftChild(window, console, 0, 0, 0, outputDh, TRUE);
        ShiftChild(window, input, 0, dh, 0, 0, TRUE);
        ShiftChild(window, enter, 0, dh, 0, 0, TRUE);
        GrowOutputTool(0, outputDh);
        // Before the status bar exists (SetMenu sizes the window first) a
        // null window here would repaint every window on the desktop.
        if (status != nullptr)
            InvalidateRect(status, nullptr, TRUE);
        mainWindowState.laidOut.height = size.height;
        if (menuAttached)
            mainWindowState.laidOutClientHeight = clientHeight;
    }
    if (IsWindowVisible(status)) {
        SendMessageA(status, WM_SIZE, 0, 0);
        FitBuildPart();
    }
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
    if (reinterpret_cast<HMENU>(lParam) == GetMenu(window) && (HIWORD(wParam) & MF_POPUP)) {
        ShowSimpleStatusText(IDS_MENU_FILE + LOWORD(wParam));
        return;
    }
    UINT noIds[2] = {0, 0};
    MenuHelp(WM_MENUSELECT, wParam, lParam, nullptr, AppInstance(), StatusBar(), noIds);
}

// A plug-in that refuses to go keeps the window open, and nothing is saved.
static void CloseMainWindow(HWND window)
{
    if (!UnloadPlugin())
        return;
    SaveSettings({mainWindowState.position.x, mainWindowState.position.y, mainWindowState.laidOut.width,
                  mainWindowState.laidOut.height});
    RemoveInputBox(GetDlgItem(window, IDC_INPUT));
    DestroyWindow(window);
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        InitMainWindow(window, reinterpret_cast<const char*>(lParam));
        INT_PTR result = DialogFallback(window, message, wParam, lParam);
        // After the fallback, which gives every control the window's font.
        ApplyConsoleFont(window);
        // A long start-up script showed the window before its controls got their font.
        if (IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return result;
    }
    case WM_SIZE:
        // A minimised window's iconic size is no layout, and would be saved as one.
        if (wParam != SIZE_MINIMIZED)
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
        PaintOutputArea(item->hDC, &item->rcItem, IsPluginLoaded());
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        UpdateResultsMenu(GetMenu(window), reinterpret_cast<HMENU>(wParam));
        CheckRebuildItems(GetMenu(window));
        break;
    case WM_CONTEXTMENU:
        if (ShowPictureMenu(window, lParam))
            return TRUE;
        break;
    case WM_MENUSELECT:
        ShowMenuHelp(window, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        // Key presses and menu choices queued before the latest Reload began
        // (behind a busy command, or taken by a loop inside that Reload's own
        // run) are that Reload. A sent command is no queued input at all.
        if (LOWORD(wParam) == IDM_RELOAD && lParam == 0 && !InSendMessage()
            && ((HIWORD(wParam) == 1 && !TakeReloadKey()) || (HIWORD(wParam) == 0 && !TakeReloadChoice())))
            return TRUE;
        if (HandleMainCommand(window, LOWORD(wParam)))
            return TRUE;
        break;
    case WM_HOTKEY:
        HandleReloadHotKey(window);
        return TRUE;
    case WM_RELOAD_BEGAN:
        NoteReloadBeganMark();
        return TRUE;
    case WM_CLOSE:
        if (!HoldWhileRunning(IDM_EXIT))
            CloseMainWindow(window);
        return TRUE;
    case WM_CREATE_TOOLTIPS:
        CreateTooltips(window);
        return TRUE;
    case WM_PREPARE_LOG_ROOM:
        PrepareSessionLogRoom();
        return TRUE;
    case WM_RUN_HELD_COMMANDS:
        CarryOutHeldWork(window);
        return TRUE;
    case WM_RUNTIME_TEXT:
        TakeRuntimeText();
        return TRUE;
    case WM_PLUGIN_THREAD_FAULT:
        ContainPendingThreadFault();
        return TRUE;
    case WM_DESTROY:
        StopRebuildWatch();
        DestroyTooltips();
        PostQuitMessage(0);
        return TRUE;
    case WM_NCDESTROY:
        SetHeldCommandsWindow(nullptr);
        SetFrontEnd(nullptr);
        SetOutputWindow(nullptr);
        SetConsoleControl(nullptr);
        AttachConsole(nullptr);
        AttachStatusBar(nullptr);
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
    UpdateBuildPart();
    if (!loaded) {
        SetWindowTextA(mainWindow, BaseTitle());
        ShowStatusResText(IDS_NO_DLL);
        return;
    }
    const char* kind = isScript ? "Script" : "DLL";
    const char* pluginTitle = PluginTitle();
    const char* titleSeparator = pluginTitle != nullptr ? " - " : "";
    if (pluginTitle == nullptr)
        pluginTitle = "";
    const char* baseTitle = BaseTitle();
    int length = snprintf(nullptr, 0, "%s - %s%s%s=%s", baseTitle, pluginTitle, titleSeparator, kind, path);
    char* title = length >= 0 ? static_cast<char*>(malloc(length + 1)) : nullptr;
    if (title == nullptr)
        return;
    snprintf(title, length + 1, "%s - %s%s%s=%s", baseTitle, pluginTitle, titleSeparator, kind, path);
    SetWindowTextA(mainWindow, title);
    free(title);
}

namespace {

// A plug-in starts with an empty input box: a stray Enter must not send it
// the line typed for the one before.
void EnableInputBox(int enable)
{
    HWND input = GetDlgItem(mainWindow, IDC_INPUT);
    if (enable)
        SetWindowTextA(input, "");
    EnableWindow(input, enable);
    if (enable)
        SetFocus(input);
}

// The run's last console lines reach the control before anything else
// the loop does.
void EndRun()
{
    SettleRuntimeText();
    FlushConsoleWindow();
    UpdateRebuildWatch();
    PostHeldCommands();
    // Only a run that wrote much of the log asks for room: the message
    // goes behind whatever the run left in the queue.
    if (SessionLogWantsRoom())
        PostMessageA(mainWindow, WM_PREPARE_LOG_ROOM, 0, 0);
}

void ShowCanvas(int showCanvas)
{
    ShowWindow(GetDlgItem(mainWindow, IDC_OUTPUT), showCanvas != 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(mainWindow, IDC_CONSOLE), showCanvas != 0 ? SW_HIDE : SW_SHOW);
    CheckShownView(showCanvas != 0);
}

// Without the window there is nothing to mark; a null window would have
// every window on the desktop repainted.
int RefreshOutput(const RECT* area)
{
    HWND output = GetDlgItem(mainWindow, IDC_OUTPUT);
    return output != nullptr ? InvalidateRect(output, area, FALSE) : 0;
}

// Sizes the layout cannot take are refused rather than raised: below them the
// input box would run under the Enter button (the input box is 0 pixels wide
// at the smallest, as at the smallest drag), and outside the platform's
// smallest and largest window the lock could never be met.
bool OutputSizeFits(const RECT& client, long long outerWidth, long long outerHeight, int width, int height)
{
    // Without a pixel the control's client area is no longer its size.
    if (width <= 0 || height <= 0)
        return false;
    const long long inputWidth = OuterSize(GetDlgItem(mainWindow, IDC_INPUT)).width;
    if (inputWidth + width - client.right < 0)
        return false;
    return outerWidth >= GetSystemMetrics(SM_CXMIN) && outerHeight >= GetSystemMetrics(SM_CYMIN)
           && outerWidth <= GetSystemMetrics(SM_CXMAXTRACK) && outerHeight <= GetSystemMetrics(SM_CYMAXTRACK);
}

void ReleaseOutputLock()
{
    mainWindowState.minTrack = mainWindowState.initialMinTrack;
    mainWindowState.outputSizeLock = 0;
}

// The size a plug-in locked the window to goes with it: the window gets
// back the size it had before the lock, which the user could not change since.
void UnlockOutputSize()
{
    const bool wasLocked = mainWindowState.outputSizeLock != 0;
    ReleaseOutputLock();
    if (wasLocked && mainWindow != nullptr && !IsIconic(mainWindow) && !IsZoomed(mainWindow))
        SetWindowPos(mainWindow, nullptr, 0, 0, mainWindowState.beforeLock.width, mainWindowState.beforeLock.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int LockOutputSize(int width, int height)
{
    RECT client;
    if (!GetClientRect(GetDlgItem(mainWindow, IDC_OUTPUT), &client))
        return 0;
    WindowSize outer = OuterSize(mainWindow);
    const long long outerWidth = static_cast<long long>(outer.width) + width - client.right;
    const long long outerHeight = static_cast<long long>(outer.height) + height - client.bottom;
    if (!OutputSizeFits(client, outerWidth, outerHeight, width, height))
        return 0;
    if (!mainWindowState.outputSizeLock)
        mainWindowState.beforeLock = outer;
    mainWindowState.outputSizeLock = 1;
    mainWindowState.minTrack = {static_cast<int>(outerWidth), static_cast<int>(outerHeight)};
    const int frameHeight = outer.height - ClientHeight(mainWindow);
    // The lock makes the window's tracking limits equal, so re-applying its
    // own size brings it to exactly the new one.
    if (!ShiftWindow(mainWindow, 0, 0, 0, 0, TRUE)) {
        ReleaseOutputLock();
        return 0;
    }
    // At another width the menu bar can take another number of rows, which
    // the layout takes from the output area: the window makes up for them.
    const int frameChange = OuterSize(mainWindow).height - ClientHeight(mainWindow) - frameHeight;
    if (frameChange != 0) {
        mainWindowState.minTrack.height += frameChange;
        ShiftWindow(mainWindow, 0, 0, 0, 0, TRUE);
    }
    return 1;
}

int AskPause(const char* text, const char* caption) { return MessageBoxA(mainWindow, text, caption, MB_YESNOCANCEL); }

int ShowOwnedBox(const char* text, const char* caption, UINT type)
{
    return MessageBoxA(mainWindow, text, caption, type);
}

// stdout and stderr alike: the console is the program's only place for text.
void WriteRuntimeLine(int, const char* line)
{
    try {
        WriteConsoleWindow(1, line);
    } catch (const std::bad_alloc&) {
        TellConsoleMemoryShort();
    }
}

const FrontEnd mainWindowFrontEnd = {
    .setStatusText = SetStatusText,
    .updateTitle = UpdateMainTitle,
    .enableInput = EnableInputBox,
    .pluginSession = TrackPluginSession,
    .writeConsole = WriteConsoleWindow,
    .clearConsole = ClearConsoleWindow,
    .showCanvas = ShowCanvas,
    .refreshOutput = RefreshOutput,
    .lockOutputSize = LockOutputSize,
    .unlockOutputSize = UnlockOutputSize,
    .showBox = OwnerlessBox,
    .askPause = AskPause,
    .holdStatusText = HoldStatusText,
    .runEnded = EndRun,
    .showReply = SetStatusText,
    .commandEnded = NoCommandEnd,
    .showOwnedBox = ShowOwnedBox,
    .pluginFaulted = AfterPluginFault,
    .setNumberedStatusText = SetNumberedStatusText,
    .showNumberedReply = SetNumberedReplyText,
    .runtimeText = WriteRuntimeLine,
};

}  // namespace

const FrontEnd* MainWindowFrontEnd() { return &mainWindowFrontEnd; }

void PostRuntimeTextArrived()
{
    if (mainWindow != nullptr)
        PostMessageA(mainWindow, WM_RUNTIME_TEXT, 0, 0);
}
