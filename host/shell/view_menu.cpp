/*
 * Carries out the commands that act on the output picture, the console and the session log, and
 * keeps the menu items for them in step with what is shown. Right-click menus are loaded afresh,
 * prepared from the present state and tracked; a choice comes back as a command id, so the menu
 * bar and the popups can share one handler. No state is kept here: visibility, selection and
 * settings are read each time they are needed.
 */
#include "host/shell/view_menu.h"

#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/services/output_area.h"
#include "host/settings/settings.h"
#include "host/shell/fixed_pitch_font.h"
#include "host/shell/main_window.h"
#include "host/shell/save_results.h"
#include "host/shell/session_log_window.h"

namespace {

// By command id the search goes down into submenus, so the menu bar's handle reaches an item in
// its drop-downs.
void SetItem(HMENU menu, UINT id, bool enabled)
{
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool ConsoleShown(HWND window) { return IsWindowVisible(GetDlgItem(window, IDC_CONSOLE)) != FALSE; }

void CopyPicture()
{
    if (!CanSavePicture())
        return;
    if (!CopyOutputToClipboard())
        ResMessageBox(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_COPY_PICTURE_FAILED, MB_OK);
}

void ToggleMonospacedConsole(HWND window)
{
    HostSettings* settings = CurrentSettings();
    settings->monospacedConsole = settings->monospacedConsole ? 0 : 1;
    ApplyConsoleFont(window);
}

// Where the menu opens: the point given, or for the menu key (-1, -1) the
// control's top left corner.
POINT MenuPoint(HWND control, LPARAM point)
{
    // The casts to short keep the sign: on a monitor left of the primary one a low word of 0xFF38
    // is x = -200, not 65336.
    POINT at = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    if (point == static_cast<LPARAM>(-1)) {
        at = {0, 0};
        ClientToScreen(control, &at);
    }
    return at;
}

void TrackMenu(const char* name, HWND owner, POINT at, void (*prepare)(HMENU))
{
    HMENU menu = LoadMenuA(AppInstance(), name);
    if (menu == nullptr)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    // Must come before tracking, which returns only once the menu has closed.
    prepare(popup);
    // The choice arrives as WM_COMMAND, like a menu bar item's.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    // Destroys the popup too, as it is a submenu of the loaded menu.
    DestroyMenu(menu);
}

void PreparePictureMenu(HMENU popup)
{
    const bool shown = CanSavePicture();
    SetItem(popup, IDM_COPY_PICTURE, shown);
    SetItem(popup, IDM_SAVE_PICTURE, shown);
}

void PrepareConsoleMenu(HMENU popup)
{
    HWND console = GetDlgItem(mainWindow, IDC_CONSOLE);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(console, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With nothing selected both ends are the caret's position, say 12 and 12, and Copy is greyed.
    SetItem(popup, IDM_CONSOLE_COPY, start != end);
}

}  // namespace

BOOL HandleResultsCommand(HWND window, int commandId)
{
    HWND console = GetDlgItem(window, IDC_CONSOLE);
    switch (commandId) {
    case IDM_SAVE_PICTURE:
        SavePictureAs(window);
        return TRUE;
    case IDM_SAVE_CONSOLE:
        SaveConsoleAs(window);
        return TRUE;
    case IDM_VIEW_PICTURE:
        ShowCanvasOrConsole(1);
        return TRUE;
    case IDM_VIEW_CONSOLE:
        ShowCanvasOrConsole(0);
        return TRUE;
    case IDM_COPY_PICTURE:
        CopyPicture();
        return TRUE;
    case IDM_MONOSPACED_CONSOLE:
        ToggleMonospacedConsole(window);
        return TRUE;
    case IDM_VIEW_SESSION_LOG:
        ShowSessionLogWindow(window);
        return TRUE;
    case IDM_CONSOLE_COPY:
        SendMessageA(console, WM_COPY, 0, 0);
        return TRUE;
    case IDM_CONSOLE_SELECT_ALL:
        SendMessageA(console, EM_SETSEL, 0, -1);
        return TRUE;
    case IDM_CONSOLE_CLEAR:
        SetWindowTextA(console, "");
        return TRUE;
    }
    // FALSE tells the caller that the command is not one of these.
    return FALSE;
}

void UpdateResultsMenu(HMENU menuBar, HMENU dropDown)
{
    if (menuBar == nullptr || dropDown == nullptr)
        return;
    const bool picture = CanSavePicture();
    SetItem(menuBar, IDM_SAVE_PICTURE, picture);
    SetItem(menuBar, IDM_COPY_PICTURE, picture);
    CheckShownView(!ConsoleShown(mainWindow));
    CheckMenuItem(menuBar, IDM_MONOSPACED_CONSOLE,
                  MF_BYCOMMAND | (CurrentSettings()->monospacedConsole ? MF_CHECKED : MF_UNCHECKED));
}

void CheckShownView(int pictureShown)
{
    HMENU menuBar = mainWindow != nullptr ? GetMenu(mainWindow) : nullptr;
    // Checks one item and clears the rest of the id range, so the picture's id must not be above
    // the console's.
    if (menuBar != nullptr)
        CheckMenuRadioItem(menuBar, IDM_VIEW_PICTURE, IDM_VIEW_CONSOLE,
                           pictureShown ? IDM_VIEW_PICTURE : IDM_VIEW_CONSOLE, MF_BYCOMMAND);
}

BOOL ShowPictureMenu(HWND window, LPARAM point)
{
    HWND output = GetDlgItem(window, IDC_OUTPUT);
    if (!IsWindowVisible(output))
        return FALSE;
    POINT at = MenuPoint(output, point);
    RECT area = {};
    GetWindowRect(output, &area);
    // Both are in screen coordinates. A point outside the output area gives FALSE and no menu; the
    // menu key's corner lies inside and passes.
    if (!PtInRect(&area, at))
        return FALSE;
    TrackMenu("PictureMenu", window, at, PreparePictureMenu);
    return TRUE;
}

void ShowConsoleMenu(HWND console, LPARAM point)
{
    // The parent owns the menu, so the choice goes to it and not to the control.
    TrackMenu("ConsoleMenu", GetParent(console), MenuPoint(console, point), PrepareConsoleMenu);
}

void ApplyConsoleFont(HWND window)
{
    HFONT font = CurrentSettings()->monospacedConsole ? FixedPitchFont() : nullptr;
    // Reached with the setting off and also when no fixed-pitch font is to be had; a stock font
    // needs no deleting.
    if (font == nullptr)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageA(GetDlgItem(window, IDC_CONSOLE), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
