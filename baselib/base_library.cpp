#include "baselib/base_library.h"

#include <cstring>

namespace {

constexpr DWORD kLimitedSearch = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

// A drive colon counts as well as a separator, so "C:x.dll" is treated as a path and skips the
// limited search.
bool IsPlainName(const char* name) { return std::strpbrk(name, "\\/:") == nullptr; }

// The loader takes the LOAD_LIBRARY_SEARCH flags where AddDllDirectory
// exists (Windows 8, and 7 and Vista with their loader update).
bool LoaderLimitsSearch()
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel != nullptr && GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

// folder (with its separator) + name into a 260-byte path; false when it
// does not fit.
bool JoinPath(char* path, const char* folder, std::size_t folderLength, const char* name)
{
    std::size_t nameLength = std::strlen(name);
    // The lengths leave out the terminating NUL, so the sum must stay below the size: 250 + 9 =
    // 259 fits, 250 + 10 = 260 does not.
    if (folderLength + nameLength >= kBasePathSize)
        return false;
    std::memcpy(path, folder, folderLength);
    std::memcpy(path + folderLength, name, nameLength + 1);
    return true;
}

HMODULE LoadFromProgramFolder(const char* name)
{
    char program[kBasePathSize];
    DWORD length = GetModuleFileNameA(nullptr, program, kBasePathSize);
    if (length == 0 || length >= kBasePathSize)
        return nullptr;  // cut short: not the real folder
    std::size_t folderLength = length;
    // Steps back to just after the last separator and keeps it: "C:\App\host.exe" ends with
    // folderLength 7, which is "C:\App\". With no separator at all it reaches 0, and the name is
    // refused below.
    while (folderLength > 0 && program[folderLength - 1] != '\\' && program[folderLength - 1] != '/')
        --folderLength;
    char path[kBasePathSize];
    if (folderLength == 0 || !JoinPath(path, program, folderLength, name))
        return nullptr;
    return LoadLibraryA(path);
}

HMODULE LoadFromSystemFolder(const char* name)
{
    char folder[kBasePathSize];
    UINT length = GetSystemDirectoryA(folder, kBasePathSize);
    // The extra 1 is for the separator added next. A buffer that is too small makes the call
    // return the size it needs, which this test also catches.
    if (length == 0 || length + 1 >= kBasePathSize)
        return nullptr;
    // This overwrites the terminating NUL. JoinPath goes by the length alone, so the folder needs
    // no terminator.
    folder[length++] = '\\';
    char path[kBasePathSize];
    if (!JoinPath(path, folder, length, name))
        return nullptr;
    return LoadLibraryA(path);
}

HMODULE LoadPlainName(const char* name)
{
    if (LoaderLimitsSearch()) {
        HMODULE module = LoadLibraryExA(name, nullptr, kLimitedSearch);
        // Only ERROR_INVALID_PARAMETER, the loader refusing the flags, leads on to the search by
        // hand. Any other failure, such as a library that is not found, is the final answer.
        if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER)
            return module;
    }
    return LoadFromProgramOrSystemFolder(name);
}

// The function in a slot, or null when there is no table.
template <typename Fn> Fn SlotFunction(const BaseLibrary* base, int slot)
{
    if (base == nullptr || base->table == nullptr)
        return nullptr;
    return reinterpret_cast<Fn>(base->table[slot]);
}

}  // namespace

bool IsOurBaseLibrary(HMODULE module)
{
    return module != nullptr && FindResourceA(module, "KALVOS_OWN_BASE_LIBRARY", RT_RCDATA) != nullptr;
}

void LoadBaseLibrary(BaseLibrary* base, const char* nameOrPath, HINSTANCE caller)
{
    base->table = nullptr;
    base->module = nullptr;
    base->ours = false;
    if (nameOrPath == nullptr || nameOrPath[0] == '\0')
        return;
    base->module = IsPlainName(nameOrPath) ? LoadPlainName(nameOrPath) : LoadLibraryA(nameOrPath);
    if (base->module == nullptr)
        return;
    auto loadBase =
        reinterpret_cast<OrvaneLoadBaseFn>(reinterpret_cast<void*>(GetProcAddress(base->module, kOrvaneLoadBaseName)));
    if (loadBase == nullptr)
        return;
    base->table = loadBase(caller, base->module);
    base->ours = IsOurBaseLibrary(base->module);
}

HMODULE LoadFromProgramOrSystemFolder(const char* name)
{
    HMODULE module = LoadFromProgramFolder(name);
    // The program's folder wins when both hold the library. Any failure there, not just a missing
    // file, moves on to the system folder.
    return module != nullptr ? module : LoadFromSystemFolder(name);
}

void FreeBaseLibrary(BaseLibrary* base)
{
    if (base->module != nullptr)
        FreeLibrary(base->module);
    base->module = nullptr;
    base->table = nullptr;
    base->ours = false;
}

void* BaseGetBaseData(const BaseLibrary* base)
{
    auto fn = SlotFunction<GetBaseDataFn>(base, kBaseSlotGetBaseData);
    return fn != nullptr ? fn() : nullptr;
}

int BaseFileExists(const BaseLibrary* base, const char* path, int flags)
{
    auto fn = SlotFunction<FileExistsFn>(base, kBaseSlotFileExists);
    // A missing table gives the same 0 as a missing file, so the caller cannot tell the two apart.
    return fn != nullptr ? fn(path, flags) : 0;
}

int BaseGetSpecialFolder(const BaseLibrary* base, char* buffer, int folderId)
{
    auto fn = SlotFunction<GetSpecialFolderFn>(base, kBaseSlotGetSpecialFolder);
    return fn != nullptr ? fn(buffer, folderId) : 0;
}

void BasePathFromCommandLine(const BaseLibrary* base, char* buffer, const char* commandLine)
{
    auto fn = SlotFunction<PathFromCommandLineFn>(base, kBaseSlotPathFromCommandLine);
    // Without the function the buffer is left as it was, so the caller has to give it a usable
    // value beforehand.
    if (fn != nullptr)
        fn(buffer, commandLine);
}

int BaseWriteEditText(const BaseLibrary* base, HWND window, int controlId, int mode, const char* text)
{
    auto fn = SlotFunction<WriteEditTextFn>(base, kBaseSlotWriteEditText);
    return fn != nullptr ? fn(window, controlId, mode, text) : 0;
}

void** BaseSecondTable(const BaseLibrary* base)
{
    if (base == nullptr || base->table == nullptr)
        return nullptr;
    // This slot holds an address to read, not a function to call, so it does not go through
    // SlotFunction.
    return static_cast<void**>(base->table[kBaseSlotSecondTable]);
}

int BaseRegisterFileType(const BaseLibrary* base, const char* applicationName, const char* subfolder,
                         const char* programFile, int iconIndex, int flags, const char* extension,
                         const char* longDescription, const char* shortDescription, void* baseData, HICON icon)
{
    void** second = BaseSecondTable(base);
    // A library may have a first table but no second one, so both the table and its slot are
    // tested before use.
    if (second == nullptr || second[kSecondSlotRegisterFileType] == nullptr)
        return 0;
    auto fn = reinterpret_cast<RegisterFileTypeFn>(second[kSecondSlotRegisterFileType]);
    return fn(applicationName, subfolder, programFile, iconIndex, flags, extension, longDescription, shortDescription,
              baseData, icon);
}
