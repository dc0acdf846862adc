// kalvos-setup: has the base library register the script file type. It
// shows nothing and ends with 0 whatever happens; a missing library or
// entry point only means that nothing is registered.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "baselib/base_library.h"

namespace {

const char kLibFolder[] = "lib\\";
const char kLibraryName[] = "orvane.dll";

// The block of the copy that the search by name finds, or null.
void* BaseDataOfInstalledCopy(HINSTANCE instance)
{
    BaseLibrary installed{};
    LoadBaseLibrary(&installed, kLibraryName, instance);
    void* block = BaseGetBaseData(&installed);
    FreeBaseLibrary(&installed);
    return block;
}

// folder of this program + "lib\orvane.dll" into a 260-byte path; false when
// the program's own path is cut short or the result does not fit.
bool LibCopyPath(HINSTANCE instance, char* path)
{
    char own[kBasePathSize];
    DWORD length = GetModuleFileNameA(instance, own, kBasePathSize);
    if (length == 0 || length >= kBasePathSize)
        return false;
    std::size_t folderLength = length;
    while (folderLength > 0 && own[folderLength - 1] != '\\' && own[folderLength - 1] != ':')
        --folderLength;
    std::size_t tailLength = sizeof kLibFolder - 1 + sizeof kLibraryName - 1;
    if (folderLength + tailLength >= kBasePathSize)
        return false;
    std::memcpy(path, own, folderLength);
    std::memcpy(path + folderLength, kLibFolder, sizeof kLibFolder - 1);
    std::memcpy(path + folderLength + sizeof kLibFolder - 1, kLibraryName, sizeof kLibraryName);
    return true;
}

void RegisterWithLibCopy(HINSTANCE instance, void* block)
{
    char path[kBasePathSize];
    if (!LibCopyPath(instance, path))
        return;
    BaseLibrary copy{};
    LoadBaseLibrary(&copy, path, instance);
    BaseRegisterFileType(&copy, "Kalvos", "lib", "Kalvos.exe", 0, kRegisterReplace, ".kvs", "Orvane Kalvos Script",
                         "Kalvos Script", block, LoadIconA(nullptr, IDI_APPLICATION));
    FreeBaseLibrary(&copy);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    void* block = BaseDataOfInstalledCopy(instance);
    RegisterWithLibCopy(instance, block);
    std::free(block);  // from msvcrt's malloc: valid after its library is gone
    return 0;
}
