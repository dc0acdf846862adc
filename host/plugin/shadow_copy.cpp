#include "host/plugin/shadow_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/base/text_size.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/library_search.h"
#include "host/plugin/shadow_name.h"
#include "host/resources/resource.h"

namespace {

// One build of a library: the original's full path, the copy that was
// mapped for it ("" when the original itself was), and the original's last
// write time and size when it was chosen.
struct PluginBuild {
    std::string original;
    std::string copy;
    bool present;
    FILETIME writeTime;
    DWORD size;
};

bool shadowCopies = true;
PluginBuild chosen;  // what ChoosePluginFile chose last
PluginBuild loaded;  // mapped now
PluginBuild worked;  // the build that loaded and ran its script last
bool goBack;
bool wayBackOffered;

// Each copy of ours stays open, without delete sharing, until this process
// removes it: another Kalvos sweeping the folder cannot take it, neither
// before the loader has mapped it nor while it waits as the way back.
struct HeldCopy {
    std::string path;
    HANDLE file;
};
std::vector<HeldCopy> heldCopies;

// Copy names this process has made, for ShownModuleName, and the folders
// already cleared of stale copies.
std::vector<std::string> madeNames;
std::vector<std::string> sweptOriginals;
// Copies whose removal failed while they were still mapped: tried again at exit.
std::vector<std::string> leftOver;

// Far more than any session makes; past it the original is loaded itself.
constexpr unsigned kMostCopies = 1000;

bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool Contains(const std::vector<std::string>& list, const std::string& path)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SamePath(item, path); });
}

// The file the platform's loader would find for path, as a full path; "" when
// there is no such file, or a module of that bare name is loaded already
// (the loader would hand out that one).
std::string FindOriginal(const char* path)
{
    char full[kTextSize];
    DWORD length = 0;
    if (HasLibraryFolder(path))
        length = GetFullPathNameA(path, kTextSize, full, nullptr);
    else if (GetModuleHandleA(path) == nullptr)
        length = SearchPathA(nullptr, path, nullptr, kTextSize, full, nullptr);
    if (length == 0 || length >= static_cast<DWORD>(kTextSize))
        return "";
    return full;
}

PluginBuild Stamp(const std::string& original)
{
    PluginBuild build = {original, "", false, {}, 0};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!original.empty() && GetFileAttributesExA(original.c_str(), GetFileExInfoStandard, &data)
        && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        build.present = true;
        build.writeTime = data.ftLastWriteTime;
        build.size = data.nFileSizeLow;
    }
    return build;
}

bool SameBuild(const PluginBuild& a, const PluginBuild& b)
{
    return a.present == b.present && CompareFileTime(&a.writeTime, &b.writeTime) == 0 && a.size == b.size;
}

std::string FolderOf(const std::string& path) { return path.substr(0, FileNamePart(path.c_str()) - path.c_str()); }

void LetGoOf(const std::string& copy)
{
    for (auto held = heldCopies.begin(); held != heldCopies.end(); ++held) {
        if (SamePath(held->path, copy)) {
            CloseHandle(held->file);
            heldCopies.erase(held);
            return;
        }
    }
}

void RemoveCopy(const std::string& copy)
{
    if (copy.empty() || SamePath(copy, worked.copy) || SamePath(copy, loaded.copy))
        return;
    LetGoOf(copy);
    if (!DeleteFileA(copy.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND && !Contains(leftOver, copy))
        leftOver.push_back(copy);
}

// Copies of the library that an earlier run left behind (it ended without
// its unload); a copy that another running Kalvos has mapped cannot be
// removed and stays.
void SweepStaleCopies(const std::string& original)
{
    if (Contains(sweptOriginals, original))
        return;
    sweptOriginals.push_back(original);
    const char* name = FileNamePart(original.c_str());
    const std::string folder = FolderOf(original);
    const std::string pattern = folder + ShadowCopyPattern(name);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsShadowCopyName(found.cFileName, name)) {
            const std::string stale = folder + found.cFileName;
            if (!SamePath(stale, worked.copy) && !SamePath(stale, loaded.copy))
                DeleteFileA(stale.c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A fresh copy beside the original, held open; "" when none could be made.
std::string MakeCopy(const std::string& original)
{
    const char* name = FileNamePart(original.c_str());
    const std::string folder = FolderOf(original);
    for (unsigned number = 1; number <= kMostCopies; ++number) {
        const std::string copyName = ShadowCopyName(name, number);
        const std::string copy = folder + copyName;
        if (copyName.empty() || copy.size() >= static_cast<size_t>(kTextSize))
            return "";
        if (!CopyFileA(original.c_str(), copy.c_str(), TRUE)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return "";
        }
        // Held from here on, so no other Kalvos's sweep can remove it; one
        // that did in the moment before is answered with the next number.
        HANDLE file = CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        heldCopies.push_back({copy, file});
        if (!Contains(madeNames, copyName))
            madeNames.push_back(copyName);
        return copy;
    }
    return "";
}

}  // namespace

// Off, no way back is kept either: it would load a copy.
void SetShadowCopies(bool on)
{
    shadowCopies = on;
    if (!on)
        RemovePluginCopies();
}

bool ShadowCopiesOn() { return shadowCopies; }

void ChoosePluginFile(const char* path, char* load)
{
    lstrcpynA(load, path, kTextSize);
    chosen = Stamp(FindOriginal(path));
    // Only the library that worked takes the way back; another name tried
    // first on the way to it leaves it for that one.
    if (goBack && !worked.copy.empty() && SamePath(chosen.original, worked.original)) {
        goBack = false;
        chosen = worked;
        lstrcpynA(load, worked.copy.c_str(), kTextSize);
        return;
    }
    if (!shadowCopies || !chosen.present || ShadowCopyName(FileNamePart(chosen.original.c_str()), 1).empty())
        return;
    SweepStaleCopies(chosen.original);
    chosen.copy = MakeCopy(chosen.original);
    if (!chosen.copy.empty())
        lstrcpynA(load, chosen.copy.c_str(), kTextSize);
}

void NotePluginFileLoaded(bool mapped)
{
    if (mapped) {
        loaded = chosen;
        return;
    }
    RemoveCopy(chosen.copy);
}

void NotePluginFileReleased()
{
    const std::string copy = loaded.copy;
    loaded = {};
    RemoveCopy(copy);
}

const char* PluginSourcePath() { return chosen.original.c_str(); }

bool IsPluginCopyLoaded() { return !loaded.copy.empty(); }

FILETIME LoadedBuildTime() { return loaded.copy.empty() ? FILETIME{} : loaded.writeTime; }

std::string ShownModuleName(const char* module)
{
    if (!Contains(madeNames, module))
        return module;
    return OriginalOfShadowCopy(module);
}

void KeepBuildThatWorked()
{
    if (loaded.copy.empty() || SamePath(loaded.copy, worked.copy))
        return;
    const std::string before = worked.copy;
    worked = loaded;
    RemoveCopy(before);
}

// Another build of the library chosen last worked before, and its copy is kept.
static bool CanGoBack()
{
    return !worked.copy.empty() && SamePath(chosen.original, worked.original) && !SameBuild(chosen, worked)
           && !SamePath(chosen.copy, worked.copy);
}

void OfferWayBack(bool offer) { wayBackOffered = offer; }

bool WayBackOffered() { return wayBackOffered && CanGoBack(); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

std::string WayBackQuestion()
{
    char format[kTextSize] = "";
    const std::string before = BuildTimeText(worked.writeTime);
    // A build whose file is gone has no time to name.
    if (!chosen.present) {
        LoadResText(AppInstance(), IDS_GO_BACK_GONE, format, kTextSize);
        return FormatText(format, before.c_str());
    }
    LoadResText(AppInstance(), IDS_GO_BACK, format, kTextSize);
    return FormatText(format, BuildTimeText(chosen.writeTime).c_str(), before.c_str());
}

#pragma GCC diagnostic pop

void ChooseWayBack() { goBack = true; }

bool WayBackChosen() { return goBack; }

void CancelWayBack() { goBack = false; }

std::string BuildTimeText(FILETIME time)
{
    FILETIME local;
    SYSTEMTIME at;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &at))
        return "";
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute,
             at.wSecond);
    return text;
}

void RemovePluginCopies()
{
    const std::string kept = worked.copy;
    worked = {};
    RemoveCopy(kept);
    std::vector<std::string> tried;
    tried.swap(leftOver);
    for (const std::string& copy : tried)
        RemoveCopy(copy);
}
