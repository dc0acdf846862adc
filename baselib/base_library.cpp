#include "baselib/base_library.h"

namespace {

// The function in a slot, or null when there is no table.
template <typename Fn> Fn SlotFunction(const BaseLibrary* base, int slot)
{
    if (base == nullptr || base->table == nullptr)
        return nullptr;
    return reinterpret_cast<Fn>(base->table[slot]);
}

}  // namespace

void LoadBaseLibrary(BaseLibrary* base, const char* nameOrPath, HINSTANCE caller)
{
    base->module = LoadLibraryA(nameOrPath);
    base->table = nullptr;
    if (base->module == nullptr)
        return;
    auto loadBase =
        reinterpret_cast<OrvaneLoadBaseFn>(reinterpret_cast<void*>(GetProcAddress(base->module, kOrvaneLoadBaseName)));
    if (loadBase == nullptr)
        return;
    base->table = loadBase(caller, base->module);
}

void FreeBaseLibrary(BaseLibrary* base)
{
    if (base->module != nullptr)
        FreeLibrary(base->module);
    base->module = nullptr;
    base->table = nullptr;
}

void* BaseGetBaseData(const BaseLibrary* base)
{
    auto fn = SlotFunction<GetBaseDataFn>(base, kBaseSlotGetBaseData);
    return fn != nullptr ? fn() : nullptr;
}

int BaseFileExists(const BaseLibrary* base, const char* path, int flags)
{
    auto fn = SlotFunction<FileExistsFn>(base, kBaseSlotFileExists);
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
    if (fn != nullptr)
        fn(buffer, commandLine);
}

int BaseWriteEditText(const BaseLibrary* base, HWND window, int controlId, int mode, const char* text)
{
    auto fn = SlotFunction<WriteEditTextFn>(base, kBaseSlotWriteEditText);
    return fn != nullptr ? fn(window, controlId, mode, text) : 0;
}
