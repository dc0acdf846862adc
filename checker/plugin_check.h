// What the host will make of a plug-in DLL, and the usual mistakes with
// their fixes. Portable: works on a PeImage and a question about files.
#pragma once
#include <string>
#include <vector>

#include "host/base/pe_image.h"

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

// Whether a DLL of that name lies in the host's folder.
using InHostFolder = bool (*)(const std::string& dllName, void* context);

PluginReport CheckPlugin(const PeImage& image, InHostFolder inHostFolder, void* context);

// The entry point that a near-miss export was meant to be, and how it went
// wrong; empty when the name is no near miss of an entry point.
struct NearMiss {
    std::string intended;
    std::string kind;  // "mangled", "stdcall", "underscore", "fortran", "case"
};
NearMiss FindNearMiss(const std::string& exportName);

// How the host's folder and the system stand to an imported DLL.
enum class ImportKind { System, HostFolder, ToolchainRuntime, OtherCRuntime, Missing };
ImportKind ClassifyImport(const std::string& dllName, InHostFolder inHostFolder, void* context);

std::string FormatReport(const std::string& path, const PeImage& image, const PluginReport& report);
int ErrorCount(const PluginReport& report);
