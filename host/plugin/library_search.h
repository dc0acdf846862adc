// Where the platform's loader finds a DLL that a plug-in imports. The host
// loads a plug-in named with a folder with the altered search path (a copy
// of it lies beside the original, so the folder is the same): the plug-in's
// own folder, then the system folders. Kalvos's own folder is not searched;
// only a library the host has loaded from it itself, the base library, is
// taken by name. One rule for the host's loading, its load-failure causes and
// kalvos-check's verdict on the imports. Portable: the caller answers what is
// in a folder and what the system holds.
#pragma once
#include <string>

enum class LibraryPlace { PluginFolder, System, HostLoaded, Missing };

struct LibrarySearch {
    std::string pluginFolder;  // "" for a plug-in named without a folder
    std::string hostFolder;    // Kalvos's folder
    // Whether folder holds a file of that name (the platform ignores case).
    bool (*inFolder)(const std::string& folder, const std::string& name, void* context);
    // Whether the system folders hold it (or the process has it loaded).
    bool (*inSystem)(const std::string& name, void* context);
    void* context;
};

LibraryPlace FindLibrary(const LibrarySearch& search, const std::string& name);

// Whether a plug-in's path names a folder, so that the loader searches it.
bool HasLibraryFolder(const char* path);
// The folder part of a path, with its last separator; "" for a bare name.
std::string LibraryFolderOf(const std::string& path);

// The libraries of every Windows system (and of Wine) that a plug-in may
// import, for a check that cannot ask the user's system.
bool IsCommonSystemLibrary(const std::string& name);
