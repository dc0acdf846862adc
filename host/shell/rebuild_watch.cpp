#include "host/shell/rebuild_watch.h"

#include <commctrl.h>

#include <string>

#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/error_detail.h"
#include "host/settings/settings.h"
#include "host/shell/main_window.h"
#include "host/shell/rebuild_settle.h"
#include "host/shell/reload_hot_key.h"
#include "host/shell/status_bar.h"

namespace {

// Long enough for a linker that writes its output in pieces, short enough
// that the new build runs before the author looks over.
constexpr std::uint32_t kSettleMs = 500;

struct WatchedFile {
    std::string path;  // "" when nothing is watched here
    HANDLE change;     // notifications for the file's folder
    RebuildSettle settle;
};

enum { kWatchedDll, kWatchedScript, kWatchedCount };

WatchedFile watched[kWatchedCount] = {{"", INVALID_HANDLE_VALUE, {}}, {"", INVALID_HANDLE_VALUE, {}}};
std::string buildText;  // what the status bar's second part shows; "" when it has none

FileStamp StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {false, 0, 0};
    return {true,
            (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime,
            (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

// A writer that still holds the file open keeps it from being opened for
// reading alone.
bool IsBeingWritten(const std::string& path)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

void Unwatch(WatchedFile* file)
{
    if (file->change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(file->change);
    file->change = INVALID_HANDLE_VALUE;
    file->path.clear();
}

// A new path is watched from the file as it is now; the same path keeps what
// its watch has seen, so a change during the run that opened it still counts.
void Watch(WatchedFile* file, const std::string& path)
{
    if (lstrcmpiA(file->path.c_str(), path.c_str()) == 0 && file->change != INVALID_HANDLE_VALUE)
        return;
    Unwatch(file);
    if (path.empty())
        return;
    const std::string folder = path.substr(0, FileNamePart(path.c_str()) - path.c_str());
    file->change = FindFirstChangeNotificationA(
        folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    if (file->change == INVALID_HANDLE_VALUE)
        return;
    file->path = path;
    StartSettle(&file->settle, StampOf(path));
}

bool IsWatching() { return !CurrentSettings()->ignoreRebuilds && mainWindow != nullptr; }

std::string CurrentScriptPath()
{
    char path[2 * kTextSize];
    const char* extension = nullptr;
    if (CurrentFileName()[0] == '\0' || !JoinPath(path, sizeof path, CurrentFolder(), CurrentFileName()))
        return "";
    if (GetExtension(path, &extension) && lstrcmpiA(extension, "dll") == 0)
        return "";
    return path;
}

// The part is as wide as its text, with room for the bar's borders.
int BuildPartWidth()
{
    HWND status = StatusBar();
    HDC dc = GetDC(status);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(status, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, buildText.c_str(), static_cast<int>(buildText.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(status, dc);
    return size.cx + 3 * GetSystemMetrics(SM_CXEDGE) + 2 * GetSystemMetrics(SM_CXFRAME);
}

void ShowBuildText(const std::string& text)
{
    if (text == buildText || StatusBar() == nullptr)
        return;
    buildText = text;
    FitBuildPart();
}

std::string LoadedBuildText()
{
    if (!IsWatching() || !IsPluginLoaded() || !IsPluginCopyLoaded())
        return "";
    return FormatResText(IDS_BUILD_LOADED, BuildTimeText(LoadedBuildTime()).c_str());
}

void LookAtWatchedFiles()
{
    const std::uint32_t now = GetTickCount();
    for (WatchedFile& file : watched) {
        if (!file.path.empty())
            NoteFileStamp(&file.settle, StampOf(file.path), now);
    }
}

// Posts the Reload that a settled change calls for; the time to wait for the
// next look, INFINITE when nothing is settling.
DWORD ServeSettledChanges()
{
    DWORD wait = INFINITE;
    bool reload = false;
    for (WatchedFile& file : watched) {
        if (file.path.empty())
            continue;
        std::uint32_t left = 0;
        SettleStep step = NextSettleStep(file.settle, GetTickCount(), kSettleMs, &left);
        if (step == SettleStep::reload && IsBeingWritten(file.path)) {
            NoteFileBusy(&file.settle, GetTickCount());
            step = NextSettleStep(file.settle, GetTickCount(), kSettleMs, &left);
        }
        if (step == SettleStep::reload) {
            TakeSettledChange(&file.settle);
            reload = true;
        } else if (step == SettleStep::wait && left < wait) {
            wait = left;
        }
    }
    if (reload)
        PostReload();
    return wait;
}

}  // namespace

void ApplyRebuildSettings() { SetShadowCopies(!CurrentSettings()->loadFromOwnFile); }

void UpdateRebuildWatch()
{
    if (!IsWatching()) {
        StopRebuildWatch();
        return;
    }
    Watch(&watched[kWatchedDll], PluginSourcePath());
    Watch(&watched[kWatchedScript], CurrentScriptPath());
    UpdateBuildPart();
}

void UpdateBuildPart() { ShowBuildText(LoadedBuildText()); }

void StopRebuildWatch()
{
    for (WatchedFile& file : watched)
        Unwatch(&file);
    ShowBuildText("");
}

void WaitForMessageOrRebuild()
{
    HANDLE handles[kWatchedCount];
    DWORD count = 0;
    for (const WatchedFile& file : watched) {
        if (file.change != INVALID_HANDLE_VALUE)
            handles[count++] = file.change;
    }
    const DWORD wait = ServeSettledChanges();
    const DWORD result = MsgWaitForMultipleObjectsEx(count, handles, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result >= WAIT_OBJECT_0 + count)
        return;
    // Any file of the folder may have changed: the stamps tell whether ours did.
    FindNextChangeNotification(handles[result - WAIT_OBJECT_0]);
    LookAtWatchedFiles();
}

BOOL HandleRebuildCommand(int commandId)
{
    HostSettings* settings = CurrentSettings();
    switch (commandId) {
    case IDM_RELOAD_WHEN_REBUILT:
        settings->ignoreRebuilds = settings->ignoreRebuilds ? 0 : 1;
        UpdateRebuildWatch();
        return TRUE;
    case IDM_LOAD_COPIES:
        // The next load follows it; the loaded plug-in stays where it is.
        settings->loadFromOwnFile = settings->loadFromOwnFile ? 0 : 1;
        ApplyRebuildSettings();
        return TRUE;
    }
    return FALSE;
}

void CheckRebuildItems(HMENU menuBar)
{
    const HostSettings* settings = CurrentSettings();
    CheckMenuItem(menuBar, IDM_RELOAD_WHEN_REBUILT,
                  MF_BYCOMMAND | (settings->ignoreRebuilds ? MF_UNCHECKED : MF_CHECKED));
    CheckMenuItem(menuBar, IDM_LOAD_COPIES, MF_BYCOMMAND | (settings->loadFromOwnFile ? MF_UNCHECKED : MF_CHECKED));
}

void FitBuildPart()
{
    HWND status = StatusBar();
    if (status == nullptr)
        return;
    if (buildText.empty()) {
        int whole = -1;
        SendMessageA(status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&whole));
        return;
    }
    RECT client;
    GetClientRect(status, &client);
    int edges[2] = {client.right - BuildPartWidth(), -1};
    if (edges[0] < 0)
        edges[0] = 0;
    SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageA(status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(buildText.c_str()));
}
