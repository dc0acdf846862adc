/*
 * Places a DLL by asking the caller's callbacks in the loader's order and stopping at the first
 * yes, so one present in several places counts for the earliest. The path helpers work on the text
 * alone and never touch the disk. Names are lowered before they are compared, so table entries
 * must be in lower case.
 */
#include "host/plugin/library_search.h"

#include <cctype>

namespace {

// Present on every Windows system (and in Wine).
const char* const kSystemDlls[] = {
    "kernel32.dll", "user32.dll",   "gdi32.dll",    "msvcrt.dll",   "advapi32.dll", "shell32.dll", "comctl32.dll",
    "comdlg32.dll", "ole32.dll",    "oleaut32.dll", "opengl32.dll", "glu32.dll",    "winmm.dll",   "ws2_32.dll",
    "wsock32.dll",  "shlwapi.dll",  "version.dll",  "imm32.dll",    "msimg32.dll",  "uxtheme.dll", "winspool.drv",
    "rpcrt4.dll",   "setupapi.dll", "crypt32.dll",  "secur32.dll",  "psapi.dll",    "ntdll.dll",   "dbghelp.dll",
    "gdiplus.dll",  "usp10.dll",    "dwmapi.dll",   "iphlpapi.dll", "bcrypt.dll",
};

// What the host loads from its own folder before any plug-in.
const char* const kHostLibraries[] = {"orvane.dll"};

std::string Lower(std::string text)
{
    // Without the cast, a byte above 127 could reach tolower as a negative number, which is
    // undefined.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool IsHostLibrary(const std::string& name)
{
    for (const char* library : kHostLibraries) {
        if (Lower(name) == library)
            return true;
    }
    return false;
}

}  // namespace

LibraryPlace FindLibrary(const LibrarySearch& search, const std::string& name)
{
    if (!search.pluginFolder.empty() && search.inFolder(search.pluginFolder, name, search.context))
        return LibraryPlace::PluginFolder;
    if (search.inSystem(name, search.context))
        return LibraryPlace::System;
    // Any other DLL lying in the host's folder still ends as Missing, and an empty hostFolder
    // skips this step.
    if (IsHostLibrary(name) && !search.hostFolder.empty() && search.inFolder(search.hostFolder, name, search.context))
        return LibraryPlace::HostLoaded;
    return LibraryPlace::Missing;
}

bool HasLibraryFolder(const char* path)
{
    for (const char* c = path; *c != '\0'; ++c) {
        if (IsSeparator(*c))
            return true;
    }
    return false;
}

std::string LibraryFolderOf(const std::string& path)
{
    // The colon counts as a separator, so "C:tool.dll" gives "C:" and "sub\tool.dll" gives "sub\".
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool IsCommonSystemLibrary(const std::string& dllName)
{
    const std::string name = Lower(dllName);
    // The whole name must match, extension included: "KERNEL32.DLL" is found, "kernel32" is not.
    for (const char* system : kSystemDlls) {
        if (name == system)
            return true;
    }
    // API sets of the system itself, which the loader maps to its own DLLs.
    return name.rfind("api-ms-win-core-", 0) == 0;
}
