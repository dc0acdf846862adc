#include "host/shell/save_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/file_replace.h"
#include "host/base/text_helpers.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/shell/browse_for_file.h"
#include "host/shell/command_script.h"
#include "host/shell/main_window.h"
#include "host/shell/recent_files_menu.h"

// The lines themselves are the plug-in host's record of every line sent
// since the load, the current file's script lines first, then the typed
// ones, repeats included: each one is a step of the session.
static bool sessionSaveable;

static void EnableSaveItem(bool enable)
{
    sessionSaveable = enable;
    EnableMenuItem(GetMenu(mainWindow), IDM_SAVE_SCRIPT, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void TrackPluginSession(int loaded) { EnableSaveItem(loaded != 0); }

void KeepSessionAfterFault() { EnableSaveItem(SessionPluginPath()[0] != '\0'); }

static int AskScriptPath(HWND owner, char* path)
{
    // The script type alone.
    char filter[kFilterSize];
    char extension[kTextSize] = "";
    char title[kTextSize] = "";
    BuildResFilter(filter, IDS_FILTER_FIRST, IDS_FILTER_FIRST + 1);
    LoadResText(AppInstance(), IDS_LOAD_EXTENSION, extension, kTextSize);
    LoadResText(AppInstance(), IDS_SAVE_SCRIPT_TITLE, title, kTextSize);
    // The current file's name, marked as a session, so the script itself is not overwritten.
    lstrcpynA(path, SuggestedScriptName(CurrentFileName()).c_str(), kTextSize);

    int filterIndex = 1;
    return BrowseForSaveFile(owner, filter, &filterIndex, extension, title, CurrentFolder(), path);
}

// " Commands typed into Kalvos, saved on 2026-12-18 13:20."
static void BuildDateComment(char* comment, int size)
{
    char format[kTextSize] = "";
    LoadResText(AppInstance(), IDS_SCRIPT_COMMENT, format, kTextSize);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[32];
    snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
    snprintf(comment, size, format, date);
}

void SaveCommandsAsScript(HWND owner)
{
    // The library's full path, so the script replays the same DLL from any
    // folder: a bare name would go to the platform's search, which looks
    // beside Kalvos.exe before the script's folder.
    const char* pluginPath = SessionPluginPath();
    if (!sessionSaveable || pluginPath[0] == '\0')
        return;
    char path[kTextSize];
    if (!AskScriptPath(owner, path))
        return;
    char comment[2 * kTextSize];
    char breakLine[kTextSize] = "";
    BuildDateComment(comment, sizeof comment);
    LoadResText(AppInstance(), IDS_BREAK_LINE, breakLine, kTextSize);
    const std::vector<std::string>& lines = SessionLines();
    std::string script = BuildCommandScript(comment, pluginPath, breakLine, lines);
    SetLastError(0);
    if (!ReplaceWholeFile(path, static_cast<int>(script.size()), script.data())) {
        const std::string detail = PathWithSystemReason(path, GetLastError());
        ResMessageBoxWithDetail(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_SCRIPT_SAVE_FAILED, detail.c_str(),
                                MB_OK);
        return;
    }
    char format[kTextSize] = "";
    LoadResText(AppInstance(), IDS_SCRIPT_SAVED, format, kTextSize);
    char saved[3 * kTextSize];
    snprintf(saved, sizeof saved, format, static_cast<int>(lines.size()), path);
    ShowStatusText(saved);
    NoteOpenedFile(path);
}
