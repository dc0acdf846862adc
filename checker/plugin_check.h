// What the host will make of a plug-in DLL, and the usual mistakes with
// their fixes. Portable: works on a PeImage and a question about files.
#pragma once
#include <string>
#include <vector>

#include "host/base/pe_image.h"
#include "host/plugin/library_search.h"

enum class Severity { Note, Warning, Error };

struct Finding {
    Severity severity;
    std::string problem;
    std::string fix;  // empty for notes
};

enum class Generation { None, Current, Older };

struct PluginReport {
    std::vector<std::string> entryPoints;  // exact entry point names exported, in host lookup order
    Generation generation = Generation::None;
    std::vector<Finding> findings;
};

// The loader's search as the checker sees it on disk: the plug-in's folder
// (the working folder for a bare name) and the host's, and the DLLs that
// every system has; hostFolder "" leaves out the host's.
LibrarySearch CheckerLibrarySearch(const std::string& pluginPath, const std::string& hostFolder);

PluginReport CheckPlugin(const PeImage& image, const LibrarySearch& search);

// The entry point that a near-miss export was meant to be, and how it went
// wrong; empty when the name is no near miss of an entry point.
struct NearMiss {
    std::string intended;
    std::string kind;  // "mangled", "stdcall", "underscore", "fortran", "case"
};
NearMiss FindNearMiss(const std::string& exportName);

// Where the loader finds an imported DLL, or what kind of DLL it misses.
enum class ImportKind { System, PluginFolder, HostFolder, ToolchainRuntime, OtherCRuntime, Missing };
ImportKind ClassifyImport(const std::string& dllName, const LibrarySearch& search);

std::string FormatReport(const std::string& path, const PeImage& image, const PluginReport& report);
int ErrorCount(const PluginReport& report);
