#include "host/settings/settings.h"

#include <cstdlib>
#include <vector>

#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/resources/resource.h"
#include "host/settings/conf_format.h"
#include "host/settings/recent_files.h"

static HostSettings hostSettings;
static char confFilePath[kTextSize];

HostSettings* CurrentSettings() { return &hostSettings; }

constexpr WORD kDefaultHotKey = 0x0652;  // Ctrl+Alt+R

void SetDefaultSettings()
{
    hostSettings.useEditor = 1;
    if (!LoadResText(AppInstance(), IDS_EDITOR_TEMPLATE, hostSettings.editorCommandLine, kTextSize))
        hostSettings.editorCommandLine[0] = '\0';
    if (!LoadResText(AppInstance(), IDS_EDITOR_FILE, hostSettings.editorFile, kTextSize))
        hostSettings.editorFile[0] = '\0';
    hostSettings.editorFilterIndex = 1;
    UINT length = GetWindowsDirectoryA(hostSettings.editorFolder, kTextSize - 1);
    if (length == 0 || length >= kTextSize - 1)
        length = 0;
    if (length > 0 && hostSettings.editorFolder[length - 1] != '\\')
        hostSettings.editorFolder[length++] = '\\';
    hostSettings.editorFolder[length] = '\0';
    hostSettings.loadFilterIndex = 1;
    hostSettings.hotKey = kDefaultHotKey;
    *CurrentRecentFiles() = {};
}

void SetConfFilePath(const char* path)
{
    confFilePath[0] = '\0';
    if (path != nullptr)
        lstrcpynA(confFilePath, path, kTextSize);
}

// "" when the path does not fit.
static void ConfPath(char* out)
{
    if (confFilePath[0] != '\0')
        lstrcpynA(out, confFilePath, kTextSize);
    else
        ProgramFilePath(out, "conf");
}

static void PlaceWindow(HWND window, const WindowPlacement& placement, WindowSize minTrack)
{
    int width = placement.width < minTrack.width ? minTrack.width : placement.width;
    int height = placement.height < minTrack.height ? minTrack.height : placement.height;
    MoveWindow(window, placement.left, placement.top, width, height, FALSE);
}

void LoadSettings(HWND window, WindowSize minTrack)
{
    char path[kTextSize];
    ConfPath(path);
    char* bytes = nullptr;
    int size = 0;
    if (path[0] == '\0' || ReadWholeFile(&bytes, path, &size, 0) != readWholeFileDone) {
        SetDefaultSettings();
        return;
    }
    WindowPlacement placement = {};
    ConfReading reading = ReadConfFields(reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(size),
                                         &hostSettings, &placement);
    // The recent files follow the hot key; a cut list is dropped without a word.
    if (reading.complete)
        ReadRecentFiles(reinterpret_cast<const unsigned char*>(bytes) + reading.consumed,
                        static_cast<size_t>(size) - reading.consumed, CurrentRecentFiles());
    free(bytes);
    // A file cut after the placement still moves the window.
    if (reading.placementRead)
        PlaceWindow(window, placement, minTrack);
    if (!reading.complete) {
        ResMessageBox(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_CONF_CORRUPT, MB_OK);
        SetDefaultSettings();
    }
}

// The bytes go to a fresh file beside "conf", which replaces it only once
// every byte is written: a failed write never costs the previous settings.
static int ReplaceConfFile(const char* path, const std::vector<unsigned char>& bytes)
{
    if (path[0] == '\0')
        return 0;
    char folder[kTextSize];
    lstrcpynA(folder, path, kTextSize);
    *FileNamePart(folder) = '\0';
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder[0] != '\0' ? folder : ".", "cnf", 0, temporary) == 0)
        return 0;
    if (!WriteWholeFile(temporary, static_cast<int>(bytes.size()), bytes.data())
        || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary);
        return 0;
    }
    return 1;
}

void SaveSettings(const WindowPlacement& placement)
{
    std::vector<unsigned char> bytes;
    AppendConfFields(bytes, hostSettings, placement);
    AppendRecentFiles(bytes, *CurrentRecentFiles());
    char path[kTextSize];
    ConfPath(path);
    if (!ReplaceConfFile(path, bytes))
        ResMessageBox(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_CONF_SAVE_FAILED, MB_OK);
}
