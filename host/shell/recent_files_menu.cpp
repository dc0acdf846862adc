#include "host/shell/recent_files_menu.h"

#include <windows.h>

#include <cstdio>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/script_runner.h"
#include "host/settings/recent_files.h"
#include "host/shell/main_window.h"
#include "host/shell/recent_menu_text.h"

static HMENU FileMenu() { return GetSubMenu(GetMenu(mainWindow), 0); }

static void RemoveRecentItems(HMENU menu)
{
    for (UINT id = IDM_RECENT_FIRST; id <= IDM_RECENT_LAST; ++id)
        DeleteMenu(menu, id, MF_BYCOMMAND);
    // Both separators share one identifier and DeleteMenu removes one match per call, so this
    // repeats until none is left.
    while (DeleteMenu(menu, IDM_RECENT_SEPARATOR, MF_BYCOMMAND)) {
    }
}

// Unload, separator, the files, separator, Exit; with no files the menu is as
// it always was.
void ShowRecentFiles()
{
    HMENU menu = FileMenu();
    if (menu == nullptr)
        return;
    RemoveRecentItems(menu);
    const RecentFiles* list = CurrentRecentFiles();
    if (list->count == 0)
        return;
    InsertMenuA(menu, IDM_EXIT, MF_BYCOMMAND | MF_SEPARATOR, IDM_RECENT_SEPARATOR, nullptr);
    // Each item goes in directly before Exit, hence after those already inserted, which keeps the
    // list's order.
    for (int i = 0; i < list->count; ++i) {
        char text[kRecentMenuTextSize];
        FormatRecentMenuText(i + 1, list->paths[i], text);
        InsertMenuA(menu, IDM_EXIT, MF_BYCOMMAND | MF_STRING, IDM_RECENT_FIRST + i, text);
    }
    InsertMenuA(menu, IDM_EXIT, MF_BYCOMMAND | MF_SEPARATOR, IDM_RECENT_SEPARATOR, nullptr);
}

// Kept as a full path, so the entry still names the file from another folder.
void NoteOpenedFile(const char* path)
{
    char full[kTextSize];
    // Zero means failure, and kTextSize or more means that the buffer was too small; in both cases
    // the path is listed as given.
    DWORD length = GetFullPathNameA(path, kTextSize, full, nullptr);
    AddRecentFile(CurrentRecentFiles(), length > 0 && length < static_cast<DWORD>(kTextSize) ? full : path);
    ShowRecentFiles();
}

static void ShowFileGone(const char* path)
{
    char caption[kTextSize] = "";
    char format[kTextSize] = "";
    LoadResText(AppInstance(), IDS_WARNING_CAPTION, caption, kTextSize);
    LoadResText(AppInstance(), IDS_RECENT_GONE, format, kTextSize);
    char text[3 * kTextSize];
    snprintf(text, sizeof text, format, path);
    ShowFrontEndBox(text, caption, MB_OK);
}

void OpenRecentFile(int index)
{
    RecentFiles* list = CurrentRecentFiles();
    if (index < 0 || index >= list->count)
        return;
    char path[kTextSize];
    // Copied first, because removing or adding an entry changes the list while the path is still
    // needed for the box or the open.
    lstrcpynA(path, list->paths[index], kTextSize);
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        RemoveRecentFile(list, index);
        ShowRecentFiles();
        ShowFileGone(path);
        return;
    }
    if (!SetCurrentPath(path))
        return;
    NoteOpenedFile(path);
    OpenCurrentFile(0);
}
