#include "checker/plugin_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// In the order in which the host looks them up.
const char* const kEntryPoints[] = {
    "KalvosH_Load", "KalvosH_FunctionGroup_Graphics", "KalvosH_Start", "KalvosH_Command", "KalvosH_Unload",
    "KalvosH_End",
};

// DLLs of the mingw-w64 toolchain that a plug-in drags in when it is not linked statically.
const char* const kToolchainPrefixes[] = {
    "libstdc++", "libgcc_s_", "libwinpthread", "libgomp", "libssp", "libatomic", "libquadmath", "libgfortran",
};

std::string Lower(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values other than EOF, and a char
    // above 0x7F may be negative.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned as find would do.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsAllDigits(const std::string& text)
{
    // An empty text is refused first, because all_of is true for an empty range and a name that
    // merely ends in @ would then pass as stdcall.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The entry point whose name equals text, ignoring case when asked; empty if none.
std::string MatchEntry(const std::string& text, bool ignoreCase)
{
    // Returns the table's spelling and not the caller's: kalvosh_load comes back as KalvosH_Load,
    // ready to be shown as the name to use.
    for (const char* entry : kEntryPoints) {
        if (text == entry || (ignoreCase && Lower(text) == Lower(entry)))
            return entry;
    }
    return {};
}

// A g++ (Itanium) or MSVC mangled name that holds an entry point's name.
std::string MangledEntry(const std::string& name)
{
    // MSVC puts the name between the question mark and the first @. In ?KalvosH_Load@@YAXPAX@Z
    // that @ is at index 13, so the 12 characters from index 1 are compared.
    if (StartsWith(name, "?")) {
        const std::size_t end = name.find('@');
        return end == std::string::npos ? std::string() : MatchEntry(name.substr(1, end - 1), true);
    }
    // The form with two underscores is the same mangling with the extra underscore that 32-bit
    // Windows puts before C symbols.
    if (!StartsWith(name, "_Z") && !StartsWith(name, "__Z"))
        return {};
    // Itanium encodes each name as its length followed by its characters.
    for (const char* entry : kEntryPoints) {
        // KalvosH_Load has 12 characters, so _Z12KalvosH_LoadPv contains 12kalvosh_load once
        // lowered. The length in front keeps out longer names: KalvosH_Loader is encoded with 14
        // and does not match.
        const std::string encoded = std::to_string(std::strlen(entry)) + Lower(entry);
        if (Lower(name).find(encoded) != std::string::npos)
            return entry;
    }
    return {};
}

bool Exports(const PeImage& image, const char* name)
{
    // Compares exactly, letter case included, as the host's lookup by name does.
    return std::find(image.exports.begin(), image.exports.end(), name) != image.exports.end();
}

void Add(PluginReport& report, Severity severity, std::string problem, std::string fix = {})
{
    report.findings.push_back({severity, std::move(problem), std::move(fix)});
}

void CheckFormat(const PeImage& image, PluginReport& report)
{
    // Both fields must fit, since the machine names the processor and the magic the header format.
    // An x86-64 DLL is reported here as PE32+ (64-bit) for x86-64.
    if (image.machine != kMachineI386 || image.magic != kMagicPe32) {
        const std::string format = image.magic == kMagicPe32Plus ? "PE32+ (64-bit)" : "PE32";
        Add(report, Severity::Error,
            "the file is " + format + " for " + MachineName(image.machine)
                + "; the host is a 32-bit program and loads only PE32 DLLs for i386.",
            "build with the 32-bit compiler: i686-w64-mingw32-gcc (or g++), or MSVC's x86 tools; with CMake use the "
            "i686 toolchain file of the SDK and kalvos_add_plugin.");
    }
    // Independent of the format test, so a 64-bit program gets both errors.
    if (!image.isDll)
        Add(report, Severity::Error, "the file is a program, not a DLL.",
            "link with -shared (MSVC: /LD), or use kalvos_add_plugin.");
}

// Fortran folds names to lower case and adds underscores unless the
// procedure says which C name it has.
std::string FortranFix(const std::string& intended)
{
    return "In Fortran, name it in the procedure's bind attribute: bind(C, name=\"" + intended
           + "\"), with !GCC$ ATTRIBUTES DLLEXPORT :: on the procedure.";
}

void CheckNearMisses(const PeImage& image, PluginReport& report)
{
    // Exact entry point names come back from FindNearMiss with an empty intended, as do names
    // unlike any entry point; neither gives a finding.
    for (const std::string& name : image.exports) {
        const NearMiss miss = FindNearMiss(name);
        if (miss.intended.empty())
            continue;
        // With the right name exported as well, the near miss is only clutter.
        const Severity severity = Exports(image, miss.intended.c_str()) ? Severity::Warning : Severity::Error;
        const std::string seen = "exports \"" + name + "\", ";
        const std::string missed = "; the host looks for \"" + miss.intended + "\" and does not find it.";
        // These texts must match the kinds FindNearMiss returns. The last branch takes whatever is
        // left, which is "case" today, so a new kind needs a branch of its own or it is described
        // as a difference in letter case.
        if (miss.kind == "mangled")
            Add(report, severity, seen + "a C++-mangled name" + missed,
                "give it C linkage: include kalvos_plugin.h, whose prototypes are extern \"C\", or write "
                "KALVOS_EXPORT (extern \"C\") before the definition; keep exactly the prototype's parameter and "
                "result types, or C++ makes it a new overload with a mangled name.");
        else if (miss.kind == "stdcall")
            Add(report, severity, seen + "a stdcall (WINAPI) name decorated with @N" + missed,
                "define it with KALVOS_CALL (__cdecl), never WINAPI, CALLBACK, APIENTRY or __stdcall; the header's "
                "prototypes make a mismatch a compile error.");
        else if (miss.kind == "underscore")
            Add(report, severity, seen + "a name with a leading underscore" + missed,
                "export the plain name: use KALVOS_EXPORT, or in a .def file write " + miss.intended
                    + " without the underscore. " + FortranFix(miss.intended));
        else if (miss.kind == "fortran")
            Add(report, severity, seen + "a Fortran compiler's own name for a procedure" + missed,
                FortranFix(miss.intended) + " In C, rename it to " + miss.intended + ".");
        else
            Add(report, severity, seen + "which differs in letter case" + missed,
                "rename it to " + miss.intended + ": the host finds entry points by their exact name. "
                    + FortranFix(miss.intended));
    }
}

void CheckEntryPoints(const PeImage& image, PluginReport& report)
{
    // Walks the table and not the exports, which keeps the report in the host's lookup order
    // however the DLL sorts its names.
    for (const char* entry : kEntryPoints) {
        if (Exports(image, entry))
            report.entryPoints.push_back(entry);
    }
    const bool load = Exports(image, "KalvosH_Load");
    const bool group = Exports(image, "KalvosH_FunctionGroup_Graphics");
    const bool start = Exports(image, "KalvosH_Start");
    const bool command = Exports(image, "KalvosH_Command");
    const bool unload = Exports(image, "KalvosH_Unload");
    const bool end = Exports(image, "KalvosH_End");

    // KalvosH_Load wins over the older pair, so a DLL with both generations counts as Current. One
    // that exports only KalvosH_Command or an unload entry point stays at None.
    report.generation = load ? Generation::Current : (group || start) ? Generation::Older : Generation::None;
    // This one error says it all; going on would add findings about the missing load, command and
    // unload entry points one by one.
    if (report.entryPoints.empty()) {
        Add(report, Severity::Error,
            "exports none of the entry points: the host loads it, but calls nothing and drops every command line.",
            "export KalvosH_Load and KalvosH_Command with KALVOS_EXPORT and KALVOS_CALL, as declared in "
            "kalvos_plugin.h.");
        return;
    }
    if (load && (group || start))
        Add(report, Severity::Warning,
            "exports KalvosH_Load and older load entry points: only KalvosH_Load is called at load; "
            "KalvosH_FunctionGroup_Graphics and KalvosH_Start never are.",
            "remove the older entry points.");
    // Some entry point exists by now, so this is for a DLL that exports, say, KalvosH_Command
    // alone.
    if (!load && !group && !start)
        Add(report, Severity::Warning, "exports no load entry point: the plug-in never receives the service table.",
            "export KalvosH_Load.");
    // With the service table taken, a missing command entry point is almost
    // always a C++ definition whose parameters differ from the prototype: an
    // overload with a mangled name that nothing exports.
    if (!command)
        Add(report, load ? Severity::Error : Severity::Warning,
            "does not export KalvosH_Command: every command line is dropped, and a script stops at its first one.",
            load ? "export KalvosH_Command, defined exactly as declared in kalvos_plugin.h: const char* "
                   "KalvosH_Command(int count, char** words). In C++ a definition with other parameter types (such "
                   "as const char* const* words) is a new overload that is never exported; kalvos_add_plugin's "
                   "-Werror=missing-declarations stops the build at it."
                 : "export KalvosH_Command.");
    // Worth a note only next to KalvosH_Load: in a DLL of the older generation KalvosH_End is the
    // expected way out.
    if (!unload && end && load)
        Add(report, Severity::Note, "exports KalvosH_End without KalvosH_Unload: KalvosH_End is called at unload.");
    if (!unload && !end)
        Add(report, Severity::Note, "exports no unload entry point: the library is released without a call.");
}

bool IsFortranRuntime(const std::string& dll)
{
    // Chooses the wording of the fix only. Both prefixes must also stand in kToolchainPrefixes, or
    // ClassifyImport would not lead here.
    const std::string name = Lower(dll);
    return StartsWith(name, "libgfortran") || StartsWith(name, "libquadmath");
}

void CheckImports(const PeImage& image, const LibrarySearch& search, PluginReport& report)
{
    for (const std::string& dll : image.imports) {
        switch (ClassifyImport(dll, search)) {
        case ImportKind::System:
        case ImportKind::PluginFolder:
        case ImportKind::HostFolder:
            break;
        case ImportKind::ToolchainRuntime:
            Add(report, Severity::Error,
                "imports " + dll
                    + ", a DLL of the compiler's runtime that neither the plug-in's folder nor the system "
                      "has: the host cannot load the plug-in.",
                IsFortranRuntime(dll)
                    ? "link the Fortran runtime statically: add -static to gfortran's link line (-static-libgfortran "
                      "alone leaves libquadmath a DLL); kalvos_add_plugin does it."
                    : "link the runtime statically: add -static (or -static-libgcc -static-libstdc++) to the link "
                      "line; kalvos_add_plugin does it.");
            break;
        case ImportKind::OtherCRuntime:
            Add(report, Severity::Error,
                "imports " + dll
                    + ", a C runtime other than msvcrt: it may be missing, and its FILE streams must "
                      "never reach the host's file helpers, which use msvcrt.",
                "build with mingw-w64's msvcrt toolchain (Debian's i686-w64-mingw32-gcc), or kalvos_add_plugin.");
            break;
        case ImportKind::Missing:
            Add(report, Severity::Error,
                "imports " + dll
                    + ", which is neither a system DLL nor in the plug-in's folder: the host cannot load "
                      "the plug-in.",
                "put " + dll + " beside the plug-in, or link that library statically.");
            break;
        }
    }
}

const char* SeverityLabel(Severity severity)
{
    // Error shares the default branch, so the function returns a label on each path.
    switch (severity) {
    case Severity::Note:
        return "note";
    case Severity::Warning:
        return "warning";
    default:
        return "error";
    }
}

// The platform finds DLL names regardless of case, so the checker does too.
bool InFolder(const std::string& folder, const std::string& name, void*)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder), error)) {
        if (Lower(entry.path().filename().string()) == Lower(name))
            return true;
    }
    return false;
}

bool InSystem(const std::string& name, void*) { return IsCommonSystemLibrary(name); }

std::string Join(const std::vector<std::string>& items)
{
    // The text itself tells whether a comma is due: it is empty before the first item. An empty
    // list gives "none", so a report line does not end in a blank.
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text.empty() ? "none" : text;
}

}  // namespace

NearMiss FindNearMiss(const std::string& name)
{
    // An exact name is no near miss. Ruling it out first also lets the later tests ignore letter
    // case without catching correct names.
    if (!MatchEntry(name, false).empty())
        return {};
    // The first form that matches wins, so the tests run from the most distinctive spelling to the
    // loosest. Mangled names come first, as they can begin with the same underscores that later
    // tests look for.
    if (std::string entry = MangledEntry(name); !entry.empty())
        return {entry, "mangled"};
    // stdcall: [_]Name@N, with N the bytes of arguments.
    const std::size_t at = name.rfind('@');
    // For _KalvosH_Command@8 the last @ is at index 16 and 8 is all digits; the base loses its
    // underscore and matches KalvosH_Command. MSVC's mangled names end in a letter after their
    // last @ or were handled above.
    if (at != std::string::npos && IsAllDigits(name.substr(at + 1))) {
        std::string base = name.substr(0, at);
        if (StartsWith(base, "_"))
            base.erase(0, 1);
        if (std::string entry = MatchEntry(base, true); !entry.empty())
            return {entry, "stdcall"};
    }
    // gfortran: kalvosh_load_ for an external procedure, __module_MOD_kalvosh_load in a module.
    if (const std::size_t mod = name.find("_MOD_"); StartsWith(name, "__") && mod != std::string::npos) {
        // The marker _MOD_ is five characters long, so in __tools_MOD_kalvosh_load, where it
        // starts at 7, the procedure's name starts at 12.
        if (std::string entry = MatchEntry(name.substr(mod + 5), true); !entry.empty())
            return {entry, "fortran"};
    }
    // True only with at least one trailing underscore: kalvosh_load_ has 13 characters and its
    // last other one at index 11, which leaves a base of 12. A name made of underscores alone
    // gives npos and is passed over. A leading underscore goes as well, so _kalvosh_load_ counts
    // as Fortran too.
    if (const std::size_t last = name.find_last_not_of('_'); last != std::string::npos && last + 1 < name.size()) {
        std::string base = name.substr(0, last + 1);
        if (StartsWith(base, "_"))
            base.erase(0, 1);
        if (std::string entry = MatchEntry(base, true); !entry.empty())
            return {entry, "fortran"};
    }
    // Letter case is ignored here, so _kalvosh_load is reported for its underscore and not for its
    // case.
    if (StartsWith(name, "_")) {
        if (std::string entry = MatchEntry(name.substr(1), true); !entry.empty())
            return {entry, "underscore"};
    }
    // Since the exact spelling was ruled out at the top, a match here can differ in letter case
    // only.
    if (std::string entry = MatchEntry(name, true); !entry.empty())
        return {entry, "case"};
    return {};
}

ImportKind ClassifyImport(const std::string& dllName, const LibrarySearch& search)
{
    const std::string name = Lower(dllName);
    // Another C runtime is wrong even where the system has it.
    if (name == "ucrtbase.dll" || StartsWith(name, "api-ms-win-crt-") || StartsWith(name, "vcruntime")
        || StartsWith(name, "msvcp") || (StartsWith(name, "msvcr") && name != "msvcrt.dll"))
        return ImportKind::OtherCRuntime;
    switch (FindLibrary(search, dllName)) {
    case LibraryPlace::System:
        return ImportKind::System;
    case LibraryPlace::PluginFolder:
        return ImportKind::PluginFolder;
    case LibraryPlace::HostLoaded:
        return ImportKind::HostFolder;
    case LibraryPlace::Missing:
        break;
    }
    for (const char* prefix : kToolchainPrefixes) {
        if (StartsWith(name, prefix))
            return ImportKind::ToolchainRuntime;
    }
    return ImportKind::Missing;
}

LibrarySearch CheckerLibrarySearch(const std::string& pluginPath, const std::string& hostFolder)
{
    std::string pluginFolder = LibraryFolderOf(pluginPath);
    if (pluginFolder.empty())
        pluginFolder = ".";
    return {pluginFolder, hostFolder, InFolder, InSystem, nullptr};
}

PluginReport CheckPlugin(const PeImage& image, const LibrarySearch& search)
{
    PluginReport report;
    if (!image.isPe) {
        Add(report, Severity::Error, "the file is not a Windows DLL (" + image.error + ").",
            "build a 32-bit DLL: i686-w64-mingw32-gcc -shared -o name.dll name.c");
        return report;
    }
    CheckFormat(image, report);
    if (!image.error.empty())
        Add(report, Severity::Error, "the file is damaged: " + image.error + ".", "build it again.");
    CheckEntryPoints(image, report);
    CheckNearMisses(image, report);
    CheckImports(image, search, report);
    return report;
}

int ErrorCount(const PluginReport& report)
{
    // Notes and warnings do not count, the same rule by which FormatReport reaches its verdict.
    return static_cast<int>(std::count_if(report.findings.begin(), report.findings.end(),
                                          [](const Finding& f) { return f.severity == Severity::Error; }));
}

std::string FormatReport(const std::string& path, const PeImage& image, const PluginReport& report)
{
    std::string text = path + "\n";
    if (image.isPe) {
        // A magic that is neither of the two known ones is shown as plain PE.
        const std::string format = image.magic == kMagicPe32 ? "PE32" : image.magic == kMagicPe32Plus ? "PE32+" : "PE";
        text += "  format:       " + format + " " + (image.isDll ? "DLL" : "program") + " for "
                + MachineName(image.machine) + "\n";
        text += "  entry points: " + Join(report.entryPoints) + "\n";
        const char* generation = report.generation == Generation::Current ? "current (KalvosH_Load)"
                                 : report.generation == Generation::Older
                                     ? "older (KalvosH_FunctionGroup_Graphics, KalvosH_Start)"
                                     : "none: no load entry point";
        text += std::string("  interface:    ") + generation + "\n";
        text += "  imports:      " + Join(image.imports) + "\n";
    }
    int errors = 0, warnings = 0;
    for (const Finding& f : report.findings) {
        text += std::string("  ") + SeverityLabel(f.severity) + ": " + f.problem + "\n";
        if (!f.fix.empty())
            text += "    fix: " + f.fix + "\n";
        // A comparison adds 1 or 0, so notes raise neither count.
        errors += f.severity == Severity::Error;
        warnings += f.severity == Severity::Warning;
    }
    // Warnings never change the verdict. One error and two warnings end the report with "the host
    // cannot use it as it is (1 error, 2 warnings)".
    text += errors == 0 ? "  result: the host can load it" : "  result: the host cannot use it as it is";
    text += " (" + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings)
            + (warnings == 1 ? " warning)\n" : " warnings)\n");
    return text;
}
