/*
 * Shows the platform's open and save dialogs through functions looked up by name in comdlg32.dll.
 * Both browse functions fill a request and hand it to CallFileDialog by way of OpenFileDialog or
 * SaveFileDialog. They return 0 alike for a cancelled dialog and for one that could not be shown,
 * and filterIndex then keeps its value.
 */
#include "host/shell/browse_for_file.h"

#include <cstring>

#include "host/base/resource_text.h"
#include "host/shell/held_commands.h"
#include "host/base/system_library.h"

// Every string may take up to kTextSize bytes from where the last one ended, so a buffer of
// kFilterSize has room for six identifiers at most. The texts "Scripts" and "*.kvs" become
// "Scripts", NUL, "*.kvs", NUL, NUL.
void BuildResFilter(char* filter, UINT firstId, UINT lastId)
{
    for (UINT id = firstId; id <= lastId; ++id) {
        if (!LoadResText(AppInstance(), id, filter, kTextSize))
            *filter = '\0';
        filter += strlen(filter) + 1;
    }
    *filter = '\0';
}

// Start-up does not need comdlg32.dll; it loads when first used, at most once.
static BOOL CallFileDialog(const char* name, OPENFILENAMEA* request)
{
    // The static is set on the first call, and a failed load stays null for the rest of the run.
    static HMODULE module = LoadSystemLibrary("comdlg32.dll");
    FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
    auto dialog = reinterpret_cast<decltype(&GetOpenFileNameA)>(reinterpret_cast<void*>(found));
    if (dialog == nullptr)
        return FALSE;
    // The early return stands before this call, so each BeginHostDialog is matched by an
    // EndHostDialog.
    BeginHostDialog();
    BOOL chosen = dialog(request);
    EndHostDialog();
    return chosen;
}

BOOL OpenFileDialog(OPENFILENAMEA* request) { return CallFileDialog("GetOpenFileNameA", request); }

BOOL SaveFileDialog(OPENFILENAMEA* request) { return CallFileDialog("GetSaveFileNameA", request); }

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
    // Filter pairs are numbered from 1; with 0 and no custom filter the dialog starts on the first
    // pair.
    request.nFilterIndex = filterIndex != nullptr ? *filterIndex : 0;
    request.lpstrFile = file;
    request.nMaxFile = kTextSize;
    // The dialog itself writes the chosen name without its folder here; a null name asks for none.
    request.lpstrFileTitle = name;
    request.nMaxFileTitle = kTextSize;
    request.lpstrInitialDir = folder;
    request.lpstrTitle = title;
    request.Flags = flags;
    request.lpstrDefExt = defaultExtension;
    if (!OpenFileDialog(&request))
        return 0;

    if (filterIndex != nullptr)
        *filterIndex = static_cast<int>(request.nFilterIndex);
    if (folder != nullptr) {
        // The offset is where the file name starts. For "C:\work\a.kvs" it is 8, so the cut leaves
        // "C:\work\" with its final backslash.
        file[request.nFileOffset] = '\0';
        lstrcpynA(folder, file, kTextSize);
    }
    return 1;
}

int BrowseForSaveFile(HWND owner, const char* filter, int* filterIndex, const char* defaultExtension, const char* title,
                      const char* folder, char* path)
{
    OPENFILENAMEA request = {};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.lpstrFilter = filter;
    // Unlike in BrowseForFile, filterIndex must not be null here.
    request.nFilterIndex = static_cast<DWORD>(*filterIndex);
    request.lpstrFile = path;
    request.nMaxFile = kTextSize;
    request.lpstrInitialDir = folder;
    request.lpstrTitle = title;
    request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    request.lpstrDefExt = defaultExtension;
    if (!SaveFileDialog(&request))
        return 0;
    *filterIndex = static_cast<int>(request.nFilterIndex);
    return 1;
}
