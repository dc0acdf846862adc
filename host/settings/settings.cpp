/*
 * Holds the one HostSettings of the run and moves it between memory and "conf". Loading decodes
 * the fixed fields and then the tail from the byte where they ended; saving builds both in one
 * buffer and replaces the file with it. Loading and saving both ask ConfPath for the place, so
 * SetConfFilePath affects only the calls that come after it. The recent files are kept elsewhere
 * but are reset, loaded and saved together with the settings.
 */
#include "host/settings/settings.h"

#include <cstdlib>
#include <vector>

#include "host/base/file_replace.h"
#include "host/base/front_end.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/resources/resource.h"
#include "host/settings/conf_format.h"
#include "host/settings/conf_tail.h"
#include "host/settings/recent_files.h"

static HostSettings hostSettings;
static char confFilePath[kTextSize];

HostSettings* CurrentSettings() { return &hostSettings; }

// The high byte 0x06 is the control's flags for Ctrl (2) and Alt (4); the low byte 0x52 is the key
// code of R.
constexpr WORD kDefaultHotKey = 0x0652;  // Ctrl+Alt+R

void SetDefaultSettings()
{
    hostSettings.useEditor = 1;
    if (!LoadResText(AppInstance(), IDS_EDITOR_TEMPLATE, hostSettings.editorCommandLine, kTextSize))
        hostSettings.editorCommandLine[0] = '\0';
    if (!LoadResText(AppInstance(), IDS_EDITOR_FILE, hostSettings.editorFile, kTextSize))
        hostSettings.editorFile[0] = '\0';
    hostSettings.editorFilterIndex = 1;
    // One byte of the buffer is held back for the separator. With "C:\Windows" the length is 10,
    // the backslash goes to index 10 and the NUL to 11. A failed call or a folder that does not
    // fit ends as the empty text.
    UINT length = GetWindowsDirectoryA(hostSettings.editorFolder, kTextSize - 1);
    if (length == 0 || length >= kTextSize - 1)
        length = 0;
    if (length > 0 && hostSettings.editorFolder[length - 1] != '\\')
        hostSettings.editorFolder[length++] = '\\';
    hostSettings.editorFolder[length] = '\0';
    hostSettings.loadFilterIndex = 1;
    hostSettings.hotKey = kDefaultHotKey;
    hostSettings.monospacedConsole = 0;
    hostSettings.loadFromOwnFile = 0;
    hostSettings.ignoreRebuilds = 0;
    hostSettings.hangLimitSeconds = kDefaultHangLimitSeconds;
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
    // Only the size is corrected; left and top are used as stored.
    int width = placement.width < minTrack.width ? minTrack.width : placement.width;
    int height = placement.height < minTrack.height ? minTrack.height : placement.height;
    MoveWindow(window, placement.left, placement.top, width, height, FALSE);
}

void LoadSettings(HWND window, WindowSize minTrack)
{
    char path[kTextSize];
    ConfPath(path);
    if (path[0] != '\0')
        RemoveStrayReplacement(path);
    char* bytes = nullptr;
    int size = 0;
    // Without a path or a fully read file the window stays where it is and no message appears.
    if (path[0] == '\0' || ReadWholeFile(&bytes, path, &size, 0) != readWholeFileDone) {
        SetDefaultSettings();
        return;
    }
    WindowPlacement placement = {};
    // The fields go straight into hostSettings, so a corrupt file leaves a mixture there until the
    // defaults overwrite it below.
    ConfReading reading = ReadConfFields(reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(size),
                                         &hostSettings, &placement);
    // The recent files and later settings follow the hot key behind their
    // marker; a cut or unmarked tail is dropped without a word.
    if (reading.complete)
        ReadConfTail(reinterpret_cast<const unsigned char*>(bytes) + reading.consumed,
                     static_cast<size_t>(size) - reading.consumed, CurrentRecentFiles(), &hostSettings);
    free(bytes);
    // A file cut after the placement still moves the window.
    if (reading.placementRead)
        PlaceWindow(window, placement, minTrack);
    if (!reading.complete) {
        ShowResBox(IDS_ERROR_CAPTION, IDS_CONF_CORRUPT, MB_OK);
        SetDefaultSettings();
    }
}

void SaveSettings(const WindowPlacement& placement)
{
    std::vector<unsigned char> bytes;
    // The tail must directly follow these fields, because loading looks for its marker at the
    // first byte they did not consume.
    AppendConfFields(bytes, hostSettings, placement);
    AppendConfTail(bytes, *CurrentRecentFiles(), hostSettings);
    char path[kTextSize];
    ConfPath(path);
    // A failed save keeps the previous file whole.
    if (path[0] == '\0' || !ReplaceWholeFile(path, static_cast<int>(bytes.size()), bytes.data()))
        ShowResBox(IDS_ERROR_CAPTION, IDS_CONF_SAVE_FAILED, MB_OK);
}
