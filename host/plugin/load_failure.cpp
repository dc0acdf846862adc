#include "host/plugin/load_failure.h"

#include <cstdlib>
#include <cstring>

#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/library_search.h"
#include "host/plugin/load_cause.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/plugin/way_out_text.h"
#include "host/services/runtime_text.h"
#include "host/resources/resource.h"

namespace {

bool FileExists(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    // A folder of that name does not count as the file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool InFolder(const std::string& folder, const std::string& name, void*)
{
    char path[2 * kTextSize];
    return JoinPath(path, sizeof path, folder.c_str(), name.c_str()) && FileExists(path);
}

// The system folders, and the modules this process has loaded: the loader
// takes a loaded module of that name wherever it came from.
bool InSystem(const std::string& name, void*)
{
    if (GetModuleHandleA(name.c_str()) != nullptr)
        return true;
    using FolderOf = UINT(WINAPI*)(LPSTR, UINT);
    for (FolderOf folderOf : {FolderOf(GetSystemDirectoryA), FolderOf(GetWindowsDirectoryA)}) {
        char folder[MAX_PATH];
        const UINT length = folderOf(folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH && InFolder(std::string(folder) + "\\", name, nullptr))
            return true;
    }
    return false;
}

bool IsDllFound(const char* dll, void* context)
{
    return FindLibrary(*static_cast<const LibrarySearch*>(context), dll) != LibraryPlace::Missing;
}

// The file the loader took for path: a path with a folder as written (a
// relative one from the working folder), a bare name where the platform's
// search finds it, beside Kalvos first; "" when there is no such file. So
// the cause does not depend on the folder Kalvos was started from.
std::string FileTheLoaderTook(const char* path)
{
    if (HasLibraryFolder(path))
        return FileExists(path) ? path : "";
    char found[MAX_PATH];
    const DWORD length = SearchPathA(nullptr, path, nullptr, MAX_PATH, found, nullptr);
    if (length == 0 || length >= MAX_PATH || !FileExists(found))
        return "";
    return found;
}

// A folder where the loader looked for the file: a path with a folder as
// written, a bare name where the platform's search finds it.
bool IsFolderWhereTheLoaderLooked(const char* path)
{
    char found[MAX_PATH];
    const char* looked = path;
    if (!HasLibraryFolder(path)) {
        const DWORD length = SearchPathA(nullptr, path, nullptr, MAX_PATH, found, nullptr);
        if (length == 0 || length >= MAX_PATH)
            return false;
        looked = found;
    }
    const DWORD attributes = GetFileAttributesA(looked);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

std::string DescribeLoadFailure(const char* path)
{
    const FaultRecord& fault = LastLoadFault();
    if (fault.code != 0 && LastLoadError() != ERROR_MOD_NOT_FOUND && LastLoadError() != ERROR_BAD_EXE_FORMAT) {
        unsigned nameId = FaultNameId(fault.code);
        char place[2 * kTextSize];
        // A copy's module is named as the user's file.
        const std::string module = ShownModuleName(fault.module);
        if (module.empty() || !FormatModuleOffset(place, sizeof place, module.c_str(), fault.offset))
            snprintf(place, sizeof place, "0x%08lX", static_cast<unsigned long>(fault.address));
        if (IsWayOutCode(fault.code)) {
            AwaitRuntimeText();
            return FormatResText(IDS_CAUSE_INIT_WAY_OUT,
                              DescribeWayOut(fault, LastRuntimeLines()).c_str(), place);
        }
        return FormatResText(IDS_CAUSE_INIT_FAULTED,
                          ResText(nameId != 0 ? nameId : IDS_FAULT_UNKNOWN).c_str(),
                          static_cast<unsigned long>(fault.code), place);
    }
    const std::string file = FileTheLoaderTook(path);
    if (file.empty() && IsFolderWhereTheLoaderLooked(path))
        return FormatResText(IDS_CAUSE_FOLDER, path);
    if (file.empty())
        return FormatResText(IDS_CAUSE_NO_FILE, path);
    char* bytes = nullptr;
    int size = 0;
    if (ReadWholeFile(&bytes, file.c_str(), &size, 0) != readWholeFileDone)
        return FormatResText(IDS_CAUSE_UNREADABLE, file.c_str(),
                          static_cast<unsigned long>(LastLoadError()));
    // A plug-in loaded with its folder has its imports looked for there
    // first; the host's folder counts only for what it has loaded, and that is
    // loaded.
    LibrarySearch search = {HasLibraryFolder(path) ? LibraryFolderOf(file) : std::string(), "", InFolder, InSystem,
                            nullptr};
    LoadCauseFacts facts = ClassifyLoadFailure(reinterpret_cast<unsigned char*>(bytes), static_cast<std::size_t>(size),
                                               true, LastLoadError(), IsDllFound, &search);
    free(bytes);
    switch (facts.cause) {
    case LoadCause::noFile:
        return FormatResText(IDS_CAUSE_NO_FILE, path);
    case LoadCause::notDll:
        return ResText(IDS_CAUSE_NOT_DLL);
    case LoadCause::wide64:
        return ResText(IDS_CAUSE_64_BIT);
    case LoadCause::otherMachine:
        return FormatResText(IDS_CAUSE_OTHER_MACHINE, facts.detail.c_str());
    case LoadCause::missingDll:
        return FormatResText(IDS_CAUSE_MISSING_DLL, facts.detail.c_str());
    case LoadCause::initFailed:
        return ResText(IDS_CAUSE_INIT_FAILED);
    case LoadCause::unknown:
        break;
    }
    return FormatResText(IDS_CAUSE_UNKNOWN, static_cast<unsigned long>(LastLoadError()));
}

#pragma GCC diagnostic pop
