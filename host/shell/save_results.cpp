#include "host/shell/save_results.h"

#include <cstdio>
#include <string>

#include "host/base/file_replace.h"
#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/services/picture.h"
#include "host/services/picture_file.h"
#include "host/shell/browse_for_file.h"
#include "host/shell/main_window.h"

namespace {

// Dialog filter indexes count from 1, so these follow the order of the picture filter's entries.
constexpr int kPngFilter = 1;
constexpr int kBmpFilter = 2;

// The filter index last chosen in each dialog, for this run.
int pictureFilterIndex = kPngFilter;
int consoleFilterIndex = 1;
int logFilterIndex = 1;

// path holds the name the dialog suggests ("" for none), and the chosen path after.
int AskSavePath(HWND owner, char* path, UINT titleId, UINT firstFilterId, UINT lastFilterId, UINT extensionId,
                int* filterIndex)
{
    char filter[kFilterSize];
    char extension[kTextSize] = "";
    char title[kTextSize] = "";
    BuildResFilter(filter, firstFilterId, lastFilterId);
    LoadResText(AppInstance(), extensionId, extension, kTextSize);
    LoadResText(AppInstance(), titleId, title, kTextSize);

    return BrowseForSaveFile(owner, filter, filterIndex, extension, title, CurrentFolder(), path);
}

void SayWhyNot(UINT textId, const std::string& detail)
{
    ResMessageBoxWithDetail(nullptr, AppInstance(), IDS_ERROR_CAPTION, textId, detail.c_str(), MB_OK);
}

// The status bar names the file a save has just written.
void SaySaved(UINT formatId, const char* path)
{
    char format[kTextSize] = "";
    LoadResText(AppInstance(), formatId, format, kTextSize);
    char text[3 * kTextSize];
    snprintf(text, sizeof text, format, path);
    ShowStatusText(text);
}

// The current file's name with its extension, if any, turned into .png:
// plot.kvs suggests plot.png. "" when there is no current file.
void SuggestPictureName(char* path)
{
    path[0] = '\0';
    const char* name = CurrentFileName();
    if (name[0] == '\0')
        return;
    std::string suggested = name;
    const char* extension = nullptr;
    if (GetExtension(name, &extension))
        suggested.resize(static_cast<size_t>(extension - name) - 1);
    suggested += ".png";
    if (suggested.size() < static_cast<size_t>(kTextSize))
        lstrcpynA(path, suggested.c_str(), kTextSize);
}

// A name without a type gets the chosen one's; one of another type is
// refused, so that a picture never carries a name that misleads.
bool PictureFormatOfName(char* path, int filterIndex, PictureFormat* format)
{
    const char* extension = nullptr;
    if (!GetExtension(path, &extension)) {
        const char* added = filterIndex == kBmpFilter ? ".bmp" : ".png";
        // Room is needed for the four added characters and the NUL, so the longest name accepted
        // here has kTextSize - 5 characters.
        if (lstrlenA(path) + lstrlenA(added) >= kTextSize)
            return false;
        lstrcatA(path, added);
        *format = filterIndex == kBmpFilter ? pictureFormatBmp : pictureFormatPng;
        return true;
    }
    if (lstrcmpiA(extension, "png") != 0 && lstrcmpiA(extension, "bmp") != 0)
        return false;
    *format = PictureFormatOfPath(path);
    return true;
}

}  // namespace

// Only the success of the size query matters here; the size itself is discarded.
bool CanSavePicture()
{
    PictureSize size = {};
    return ShownPictureSize(&size);
}

void SavePictureAs(HWND owner)
{
    if (!CanSavePicture())
        return;
    char path[kTextSize];
    SuggestPictureName(path);
    PictureFormat format = pictureFormatPng;
    // A name of another type is explained, and the dialog comes again with it to correct.
    for (;;) {
        if (!AskSavePath(owner, path, IDS_SAVE_PICTURE_TITLE, IDS_PICTURE_FILTER_FIRST, IDS_PICTURE_FILTER_LAST,
                         IDS_PICTURE_EXTENSION, &pictureFilterIndex))
            return;
        if (PictureFormatOfName(path, pictureFilterIndex, &format))
            break;
        SayWhyNot(IDS_PICTURE_TYPE, path);
    }
    PictureSize size = {};
    ShownPictureSize(&size);
    HRESULT failure = S_OK;
    switch (SaveShownPicture(path, format, &failure)) {
    case pictureSaved:
        SaySaved(IDS_PICTURE_SAVED, path);
        return;
    case pictureNotShown:
        SayWhyNot(IDS_PICTURE_NOT_SHOWN, path);
        return;
    case pictureNoCodec:
        SayWhyNot(IDS_PICTURE_NO_CODEC, PathWithSystemReason(path, static_cast<DWORD>(failure)));
        return;
    case pictureNoMemory: {
        char pixels[64];
        snprintf(pixels, sizeof pixels, "%d x %d", size.width, size.height);
        SayWhyNot(IDS_PICTURE_NO_MEMORY, std::string(path) + "\r\n" + pixels);
        return;
    }
    case pictureNotWritten:
        SayWhyNot(IDS_PICTURE_SAVE_FAILED, PathWithSystemReason(path, static_cast<DWORD>(failure)));
        return;
    }
}

int WriteConsoleFile(const char* path)
{
    HWND console = GetDlgItem(mainWindow, IDC_CONSOLE);
    const int length = GetWindowTextLengthA(console);
    // One extra character holds the NUL that GetWindowTextA writes. The text is then cut to the
    // count actually copied, since the reported length may be larger than the text, and the NUL
    // stays out of the file.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int read = GetWindowTextA(console, text.data(), length + 1);
    text.resize(static_cast<size_t>(read));
    return ReplaceWholeFile(path, static_cast<int>(text.size()), text.data());
}

int WriteSessionLogFile(const char* path)
{
    const std::string_view log = SessionLogText();
    return ReplaceWholeFile(path, static_cast<int>(log.size()), log.data());
}

namespace {

// A text file through the Save dialog: write gives 1 once it is whole.
void SaveTextAs(HWND owner, UINT titleId, int* filterIndex, int (*write)(const char* path), UINT failedId,
                UINT savedId)
{
    char path[kTextSize] = "";
    if (!AskSavePath(owner, path, titleId, IDS_CONSOLE_FILTER_FIRST, IDS_CONSOLE_FILTER_LAST, IDS_CONSOLE_EXTENSION,
                     filterIndex))
        return;
    SetLastError(0);
    if (!write(path)) {
        SayWhyNot(failedId, PathWithSystemReason(path, GetLastError()));
        return;
    }
    SaySaved(savedId, path);
}

}  // namespace

void SaveConsoleAs(HWND owner)
{
    SaveTextAs(owner, IDS_SAVE_CONSOLE_TITLE, &consoleFilterIndex, WriteConsoleFile, IDS_CONSOLE_SAVE_FAILED,
               IDS_CONSOLE_SAVED);
}

void SaveSessionLogAs(HWND owner)
{
    SaveTextAs(owner, IDS_SAVE_LOG_TITLE, &logFilterIndex, WriteSessionLogFile, IDS_LOG_SAVE_FAILED, IDS_LOG_SAVED);
}
