#include "host/base/system_library.h"

#include "host/base/text_helpers.h"
#include "host/base/text_size.h"

HMODULE LoadSystemLibrary(const char* fileName)
{
    char folder[kTextSize];
    UINT length = GetSystemDirectoryA(folder, kTextSize - 1);
    if (length == 0 || length >= static_cast<UINT>(kTextSize - 1))
        return nullptr;
    if (folder[length - 1] != '\\') {
        folder[length] = '\\';
        folder[length + 1] = '\0';
    }
    char path[kTextSize];
    if (!JoinPath(path, sizeof path, folder, fileName))
        return nullptr;
    // A full path with the altered search order: the library's own
    // dependencies are looked for beside it, in the system folder, too.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
