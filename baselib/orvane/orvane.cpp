// orvane.dll: the base library, as much of it as the host and the setup
// program call. One export hands out a table of cdecl functions by slot.
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "baselib/base_library.h"
#include "host/base/command_line.h"
#include "baselib/orvane/edit_line_ends.h"
#include "baselib/orvane/register_file_type.h"

namespace {

// The second argument is reserved: callers pass 0 and every value behaves
// alike. Only a regular file counts, a folder does not.
int __cdecl FileExists(const char* path, int flags)
{
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kBasePathSize)
        return 0;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
}

// The folder is written with its trailing separator, like every folder text
// of the callers; a folder too long for that is no folder.
int __cdecl GetSpecialFolder(char* buffer, int folderId)
{
    if (buffer == nullptr)
        return 0;
    char folder[MAX_PATH] = "";
    buffer[0] = '\0';
    if (!SHGetSpecialFolderPathA(nullptr, folder, folderId, FALSE))
        return 0;
    std::size_t length = std::strlen(folder);
    if (length == 0)
        return 0;
    bool endsInSeparator = folder[length - 1] == '\\' || folder[length - 1] == '/';
    if (length + (endsInSeparator ? 0 : 1) >= kBasePathSize)
        return 0;
    std::memcpy(buffer, folder, length);
    if (!endsInSeparator)
        buffer[length++] = '\\';
    buffer[length] = '\0';
    return 1;
}

int __cdecl PathFromCommandLine(char* buffer, const char* commandLine)
{
    if (buffer == nullptr)
        return 0;
    return FirstCommandLineArgument(commandLine, buffer, kBasePathSize) > 0 ? 1 : 0;
}

// Appending can pass the edit control's default text limit, after which it
// would drop text silently; lift the limit before that happens.
void MakeRoomFor(HWND edit, std::size_t added)
{
    std::size_t needed = static_cast<std::size_t>(GetWindowTextLengthA(edit)) + added;
    std::size_t limit = static_cast<std::size_t>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
    if (needed > limit)
        SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
}

void AppendLine(HWND edit, const std::string& shown)
{
    std::string line = GetWindowTextLengthA(edit) > 0 ? "\r\n" + shown : shown;
    MakeRoomFor(edit, line.size());
    int end = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, end, end);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

// Mode 0 replaces the control's text, mode 1 appends the text as a new last
// line and scrolls to it; other modes write nothing and give 0.
// A text that memory cannot hold writes nothing and gives 0: no C++
// exception may leave this library for its C callers.
int __cdecl WriteEditText(HWND window, int controlId, int mode, const char* text)
{
    HWND edit = GetDlgItem(window, controlId);
    if (edit == nullptr || text == nullptr)
        return 0;
    try {
        std::string shown = WithEditLineEnds(text);
        switch (mode) {
        case kEditTextReplace:
            MakeRoomFor(edit, shown.size());
            return SetWindowTextA(edit, shown.c_str()) ? 1 : 0;
        case kEditTextAppendLine:
            AppendLine(edit, shown);
            return 1;
        default:
            return 0;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// msvcrt's malloc, shared with every caller, so that the block outlives
// this library and the caller can free it.
void* __cdecl GetBaseData()
{
    auto data = static_cast<BaseData*>(std::malloc(sizeof(BaseData)));
    if (data == nullptr)
        return nullptr;
    data->size = sizeof(BaseData);
    data->version = kBaseVersion;
    return data;
}

void* baseTable[kBaseTableSlots] = {};
void* secondTable[kSecondTableSlots] = {};

void FillTable()
{
    secondTable[kSecondSlotRegisterFileType] = reinterpret_cast<void*>(&RegisterFileType);
    baseTable[kBaseSlotGetBaseData] = reinterpret_cast<void*>(&GetBaseData);
    baseTable[kBaseSlotSecondTable] = secondTable;
    baseTable[kBaseSlotFileExists] = reinterpret_cast<void*>(&FileExists);
    baseTable[kBaseSlotGetSpecialFolder] = reinterpret_cast<void*>(&GetSpecialFolder);
    baseTable[kBaseSlotPathFromCommandLine] = reinterpret_cast<void*>(&PathFromCommandLine);
    baseTable[kBaseSlotWriteEditText] = reinterpret_cast<void*>(&WriteEditText);
}

}  // namespace

extern "C" void** __cdecl Orvane_LoadBase(HINSTANCE caller, HMODULE library)
{
    FillTable();
    return baseTable;
}
