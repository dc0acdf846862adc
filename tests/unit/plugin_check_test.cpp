// The checker's rules: near-miss export names, imports, entry points and the
// report, each mistake as an author makes it.
#include "checker/plugin_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The host's folder holds orvane.dll and stray.dll, the plug-in's folder helper.dll.
bool InFolder(const std::string& folder, const std::string& name, void*)
{
    // The folder string is compared exactly, slash included, so it has to match the text given in
    // kSearch. Names are compared by case as well, which is why orvane.dll is listed in two
    // spellings. stray.dll is present here although the import test expects it to be Missing:
    // being in the host's folder is not enough.
    if (folder == "host/")
        return name == "orvane.dll" || name == "ORVANE.DLL" || name == "stray.dll";
    // A folder that is neither of the two, the empty one of kNoFolders included, holds nothing.
    return folder == "plugin/" && name == "helper.dll";
}

// The system lookup is answered by IsCommonSystemLibrary and does not look at a disk, so the
// results do not depend on which DLLs the test machine has installed.
bool InSystem(const std::string& name, void*) { return IsCommonSystemLibrary(name); }

// The order is plug-in folder, host folder, folder lookup, system lookup, and the pointer for the
// lookups. Both lookups ignore that pointer, so null will do.
const LibrarySearch kSearch = {"plugin/", "host/", InFolder, InSystem, nullptr};
// With empty folder names InFolder finds nothing, but system DLLs are still recognised. The
// default imports of Dll therefore stay without findings, and tests that count findings see those
// about the exports.
const LibrarySearch kNoFolders = {"", "", InFolder, InSystem, nullptr};

// Builds in memory an image that passes the format checks, so a test states just the exports or
// imports it is about and then spoils a single property if it needs to. Both default imports
// classify as System.
PeImage Dll(std::vector<std::string> exports, std::vector<std::string> imports = {"KERNEL32.dll", "msvcrt.dll"})
{
    PeImage image;
    image.isPe = true;
    image.machine = kMachineI386;
    image.magic = kMagicPe32;
    image.isDll = true;
    image.exports = std::move(exports);
    image.imports = std::move(imports);
    return image;
}

// The findings of one severity whose problem text contains the fragment.
int Count(const PluginReport& report, Severity severity, const std::string& fragment)
{
    // The match is a substring search, so an empty fragment would count all findings of that
    // severity. Counting lets a test notice a finding that is reported twice.
    return static_cast<int>(std::count_if(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
        return f.severity == severity && f.problem.find(fragment) != std::string::npos;
    }));
}

TEST(FindNearMiss, NamesTheIntendedEntryPointAndTheMistake)
{
    // Empty intended and kind together mean that the name is no near miss: it is either exactly
    // right or unrelated.
    struct Case {
        const char* exported;
        const char* intended;
        const char* kind;
    };
    // In _Z12KalvosH_Load the 12 is the length of the name that follows, and the letters after it
    // encode the parameters. A stdcall suffix is @ and the argument bytes, so KalvosH_Command@
    // without digits matches nothing. When several mistakes meet, one kind is reported:
    // kalvosh_command@8 is stdcall although its case is wrong too, and _kalvosh_unload_ is
    // fortran, not underscore. KalvosH_Loader shows that a correct beginning is not enough, and
    // the lone underscore that nothing is left once it is stripped.
    const Case cases[] = {
        {"KalvosH_Load", "", ""},
        {"KalvosH_Command", "", ""},
        {"Helper", "", ""},
        {"KalvosH_Loader", "", ""},
        {"_Z12KalvosH_LoadiP11PluginBlockP16HostServiceTable", "KalvosH_Load", "mangled"},
        {"_Z15KalvosH_CommandiPPc", "KalvosH_Command", "mangled"},
        {"_Z14KalvosH_Unloadv", "KalvosH_Unload", "mangled"},
        {"?KalvosH_Command@@YAPBDHPAPAD@Z", "KalvosH_Command", "mangled"},
        {"_ZN6plugin12KalvosH_LoadEv", "KalvosH_Load", "mangled"},
        {"_Z6Helperv", "", ""},
        {"KalvosH_Command@8", "KalvosH_Command", "stdcall"},
        {"_KalvosH_Load@12", "KalvosH_Load", "stdcall"},
        {"KalvosH_End@0", "KalvosH_End", "stdcall"},
        {"kalvosh_command@8", "KalvosH_Command", "stdcall"},
        {"KalvosH_Command@", "", ""},
        {"_KalvosH_Load", "KalvosH_Load", "underscore"},
        {"kalvosh_load", "KalvosH_Load", "case"},
        {"KalvosH_command", "KalvosH_Command", "case"},
        {"KALVOSH_FUNCTIONGROUP_GRAPHICS", "KalvosH_FunctionGroup_Graphics", "case"},
        {"kalvosh_load_", "KalvosH_Load", "fortran"},
        {"kalvosh_command__", "KalvosH_Command", "fortran"},
        {"_kalvosh_unload_", "KalvosH_Unload", "fortran"},
        {"__plugin_MOD_kalvosh_load", "KalvosH_Load", "fortran"},
        {"__plugin_MOD_integrate", "", ""},
        {"rk4_step_", "", ""},
        {"_", "", ""},
    };
    for (const Case& c : cases) {
        const NearMiss miss = FindNearMiss(c.exported);
        // The exported name is printed on failure because the loop gives the same source line for
        // each row.
        EXPECT_EQ(miss.intended, c.intended) << c.exported;
        EXPECT_EQ(miss.kind, c.kind) << c.exported;
    }
}

TEST(ClassifyImport, SystemHostFolderToolchainOtherRuntimesAndMissing)
{
    struct Case {
        const char* dll;
        ImportKind kind;
    };
    // Close names fall into different kinds: api-ms-win-core is System but api-ms-win-crt is
    // OtherCRuntime, and msvcrt.dll is System but MSVCR120.dll is OtherCRuntime. The toolchain
    // DLLs lie in neither fake folder, yet they must get their own kind instead of Missing,
    // because their remedy differs: link them statically.
    const Case cases[] = {
        {"KERNEL32.dll", ImportKind::System},
        {"msvcrt.dll", ImportKind::System},
        {"USER32.dll", ImportKind::System},
        {"opengl32.dll", ImportKind::System},
        {"api-ms-win-core-synch-l1-2-0.dll", ImportKind::System},
        {"orvane.dll", ImportKind::HostFolder},
        {"helper.dll", ImportKind::PluginFolder},
        // The loader does not search Kalvos's folder; it takes the base library because the host has loaded it.
        {"stray.dll", ImportKind::Missing},
        {"libstdc++-6.dll", ImportKind::ToolchainRuntime},
        {"libgcc_s_dw2-1.dll", ImportKind::ToolchainRuntime},
        {"libgcc_s_sjlj-1.dll", ImportKind::ToolchainRuntime},
        {"libwinpthread-1.dll", ImportKind::ToolchainRuntime},
        {"libgfortran-5.dll", ImportKind::ToolchainRuntime},
        {"libquadmath-0.dll", ImportKind::ToolchainRuntime},
        {"ucrtbase.dll", ImportKind::OtherCRuntime},
        {"api-ms-win-crt-runtime-l1-1-0.dll", ImportKind::OtherCRuntime},
        {"VCRUNTIME140.dll", ImportKind::OtherCRuntime},
        {"MSVCP140.dll", ImportKind::OtherCRuntime},
        {"MSVCR120.dll", ImportKind::OtherCRuntime},
        {"mylib.dll", ImportKind::Missing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyImport(c.dll, kSearch), c.kind) << c.dll;
    // The same two names were found through kSearch above, so these lines prove that the answer
    // comes from the folder lookup and not from a built-in list of names.
    EXPECT_EQ(ClassifyImport("orvane.dll", kNoFolders), ImportKind::Missing);
    EXPECT_EQ(ClassifyImport("helper.dll", kNoFolders), ImportKind::Missing);
}

TEST(CheckPlugin, AGoodPlugInOfEachGeneration)
{
    // The exports are given in alphabetical order, as a PE export name table is sorted.
    const PluginReport current =
        CheckPlugin(Dll({"KalvosH_Command", "KalvosH_Load", "KalvosH_Unload"}), kSearch);
    EXPECT_EQ(ErrorCount(current), 0);
    EXPECT_EQ(current.generation, Generation::Current);
    // The entry points come back as load, command, unload, which is not the order of the export
    // list. Compare the whole vector, since the report prints them in this order.
    EXPECT_EQ(current.entryPoints, (std::vector<std::string>{"KalvosH_Load", "KalvosH_Command", "KalvosH_Unload"}));
    // No findings at all, not merely no errors: a correct plug-in with system imports must not
    // draw a warning or a note either.
    EXPECT_TRUE(current.findings.empty());

    // The older interface is recognised without KalvosH_Load. Just the errors are checked here, so
    // a note or warning about this set of exports would not fail the test.
    const PluginReport older =
        CheckPlugin(Dll({"KalvosH_Command", "KalvosH_End", "KalvosH_FunctionGroup_Graphics", "KalvosH_Start"}),
                    kSearch);
    EXPECT_EQ(ErrorCount(older), 0);
    EXPECT_EQ(older.generation, Generation::Older);
}

TEST(CheckPlugin, EachTypicalMistakeIsAnErrorWithItsFix)
{
    // problem and fix are fragments of the messages, so the wording around them may change without
    // breaking a row.
    struct Case {
        const char* what;
        PeImage image;
        const char* problem;
        const char* fix;
    };
    // Machine and magic are changed together because the expected problem names both, as in "PE32+
    // (64-bit) for x86-64".
    PeImage wide = Dll({"KalvosH_Command", "KalvosH_Load"});
    wide.machine = kMachineAmd64;
    wide.magic = kMagicPe32Plus;
    PeImage program = Dll({"KalvosH_Command", "KalvosH_Load"});
    program.isDll = false;
    // This image does not come from Dll, so isPe is not set and there are no exports or imports.
    // What it carries is the reader's error text.
    PeImage notPe;
    notPe.error = "no MZ header";
    // The first row has the right parameters, iPPc for int and char**, and lacks just C linkage.
    // The overload row has iPKPKc, int and const char* const*. With other parameters than the
    // declared function it becomes a separate C++ function, even though the header was included,
    // so its fix must give the exact parameter list instead of advising extern "C".
    const Case cases[] = {
        {"C++ without extern \"C\"",
         Dll({"_Z15KalvosH_CommandiPPc", "_Z12KalvosH_LoadiP11PluginBlockP16HostServiceTable"}), "C++-mangled",
         "extern \"C\""},
        {"WINAPI", Dll({"KalvosH_Command@8", "KalvosH_Load@12"}), "stdcall", "KALVOS_CALL"},
        {"wrong case", Dll({"KalvosH_command", "kalvosh_load"}), "letter case", "rename it to KalvosH_Command"},
        {"libstdc++", Dll({"KalvosH_Command", "KalvosH_Load"}, {"KERNEL32.dll", "libstdc++-6.dll", "msvcrt.dll"}),
         "libstdc++-6.dll", "-static"},
        {"libgcc", Dll({"KalvosH_Command", "KalvosH_Load"}, {"libgcc_s_dw2-1.dll", "msvcrt.dll"}), "libgcc_s_dw2-1.dll",
         "-static"},
        {"UCRT", Dll({"KalvosH_Command", "KalvosH_Load"}, {"ucrtbase.dll"}), "other than msvcrt", "msvcrt"},
        {"unknown DLL", Dll({"KalvosH_Command", "KalvosH_Load"}, {"mylib.dll"}), "mylib.dll", "beside the plug-in"},
        {"64-bit", wide, "PE32+ (64-bit) for x86-64", "i686-w64-mingw32-gcc"},
        {"program", program, "a program, not a DLL", "-shared"},
        {"not PE", notPe, "not a Windows DLL", "-shared"},
        {"no entry points", Dll({"Helper"}), "none of the entry points", "KalvosH_Load"},
        {"C++ overload of the command entry point",
         Dll({"KalvosH_Load", "KalvosH_Unload", "_Z15KalvosH_CommandiPKPKc"}), "does not export KalvosH_Command",
         "int count, char** words"},
        {"Fortran runtime", Dll({"KalvosH_Command", "KalvosH_Load"}, {"libgfortran-5.dll", "msvcrt.dll"}),
         "libgfortran-5.dll", "the Fortran runtime statically: add -static"},
        {"quadmath", Dll({"KalvosH_Command", "KalvosH_Load"}, {"libquadmath-0.dll", "msvcrt.dll"}), "libquadmath-0.dll",
         "-static"},
        {"Fortran without bind(C)", Dll({"kalvosh_load_", "kalvosh_command_"}), "a Fortran compiler's own name",
         "bind(C, name=\"KalvosH_Load\")"},
        {"Fortran module procedure", Dll({"__plugin_MOD_kalvosh_command", "KalvosH_Load"}),
         "a Fortran compiler's own name", "bind(C, name=\"KalvosH_Command\")"},
    };
    for (const Case& c : cases) {
        const PluginReport report = CheckPlugin(c.image, kSearch);
        // At least one, not exactly one: a row such as WINAPI has two wrong exports and may give
        // an error for each.
        EXPECT_GE(ErrorCount(report), 1) << c.what;
        // The fix is checked on the same finding whose problem matched, so a right fix attached to
        // another error does not count.
        const auto found = std::find_if(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
            return f.severity == Severity::Error && f.problem.find(c.problem) != std::string::npos;
        });
        // This has to be an ASSERT, because the next line dereferences the iterator. A row that
        // fails here ends the test, and the rows after it are not run.
        ASSERT_NE(found, report.findings.end()) << c.what;
        EXPECT_NE(found->fix.find(c.fix), std::string::npos) << c.what << ": " << found->fix;
    }
}

TEST(CheckPlugin, WarnsAboutEntryPointsTheHostNeverCalls)
{
    // KalvosH_Load decides the generation even when KalvosH_Start is exported beside it; the older
    // entry point is then dead code in the plug-in and earns a warning.
    const PluginReport both = CheckPlugin(Dll({"KalvosH_Command", "KalvosH_Load", "KalvosH_Start"}), kNoFolders);
    EXPECT_EQ(ErrorCount(both), 0);
    EXPECT_EQ(both.generation, Generation::Current);
    EXPECT_EQ(Count(both, Severity::Warning, "only KalvosH_Load is called"), 1);

    // With the service table taken, no command entry point is the overload mistake: an error.
    const PluginReport noCommand = CheckPlugin(Dll({"KalvosH_Load"}), kNoFolders);
    EXPECT_EQ(Count(noCommand, Severity::Error, "does not export KalvosH_Command"), 1);
    // The same omission as above is milder for the older interface: a warning, and no error at
    // all. A change to the severity has to keep the two generations apart.
    const PluginReport olderNoCommand =
        CheckPlugin(Dll({"KalvosH_FunctionGroup_Graphics", "KalvosH_Start"}), kNoFolders);
    EXPECT_EQ(ErrorCount(olderNoCommand), 0);
    EXPECT_EQ(Count(olderNoCommand, Severity::Warning, "does not export KalvosH_Command"), 1);

    // A command entry point alone does not establish a generation, so the result is None with a
    // warning.
    const PluginReport commandOnly = CheckPlugin(Dll({"KalvosH_Command"}), kNoFolders);
    EXPECT_EQ(commandOnly.generation, Generation::None);
    EXPECT_EQ(Count(commandOnly, Severity::Warning, "no load entry point"), 1);

    // KalvosH_End belongs to the older set but is still called at unload beside KalvosH_Load,
    // hence a note where KalvosH_Start got a warning.
    const PluginReport loadEnd = CheckPlugin(Dll({"KalvosH_Command", "KalvosH_End", "KalvosH_Load"}), kNoFolders);
    EXPECT_EQ(Count(loadEnd, Severity::Note, "KalvosH_End is called at unload"), 1);

    // The right name and a stray near miss: the plug-in works, the stray one is only a warning.
    const PluginReport stray =
        CheckPlugin(Dll({"KalvosH_Command", "KalvosH_Load", "KalvosH_Load@12"}), kNoFolders);
    EXPECT_EQ(ErrorCount(stray), 0);
    EXPECT_EQ(Count(stray, Severity::Warning, "stdcall"), 1);
}

TEST(CheckPlugin, NameFixesSayItForCAndForFortran)
{
    // One spelling for each kind of bare name mistake: letter case, leading underscore and
    // trailing underscore. Either a C or a Fortran author can arrive at them, so each fix has to
    // speak to both.
    for (const char* name : {"kalvosh_load", "_KalvosH_Load", "kalvosh_load_"}) {
        const PluginReport report = CheckPlugin(Dll({name, "KalvosH_Command"}), kNoFolders);
        // KalvosH_Command is exported correctly, so the load name is the single mistake and must
        // give a single error. The ASSERT also guarantees that the search below finds something to
        // dereference.
        ASSERT_EQ(ErrorCount(report), 1) << name;
        const Finding& finding = *std::find_if(report.findings.begin(), report.findings.end(),
                                               [](const Finding& f) { return f.severity == Severity::Error; });
        EXPECT_NE(finding.problem.find(name), std::string::npos) << finding.problem;
        EXPECT_NE(finding.fix.find("bind(C, name=\"KalvosH_Load\")"), std::string::npos) << name << ": " << finding.fix;
        EXPECT_NE(finding.fix.find("!GCC$ ATTRIBUTES DLLEXPORT"), std::string::npos) << name << ": " << finding.fix;
        // The C half of the advice depends on the mistake: rename for wrong case, drop the
        // underscore otherwise. Either wording is accepted for each of the names.
        EXPECT_TRUE(finding.fix.find("rename it to KalvosH_Load") != std::string::npos
                    || finding.fix.find("without the underscore") != std::string::npos)
            << name << ": " << finding.fix;
    }
}

TEST(FormatReport, ShowsFormatEntryPointsInterfaceImportsAndResult)
{
    // One good and one decorated name, so that a single report shows an entry point, an error and
    // a fix.
    const PeImage image = Dll({"KalvosH_Load", "KalvosH_Command@8"});
    const PluginReport report = CheckPlugin(image, kNoFolders);
    // FormatReport needs the image as well as the report, since the format and import lines
    // describe the image.
    const std::string text = FormatReport("hello.dll", image, report);
    EXPECT_NE(text.find("hello.dll\n"), std::string::npos) << text;
    EXPECT_NE(text.find("format:       PE32 DLL for i386"), std::string::npos) << text;
    // The line break right after the name proves that KalvosH_Command@8 is not listed as an entry
    // point.
    EXPECT_NE(text.find("entry points: KalvosH_Load\n"), std::string::npos) << text;
    EXPECT_NE(text.find("interface:    current (KalvosH_Load)"), std::string::npos) << text;
    EXPECT_NE(text.find("imports:      KERNEL32.dll, msvcrt.dll"), std::string::npos) << text;
    EXPECT_NE(text.find("error: exports \"KalvosH_Command@8\""), std::string::npos) << text;
    EXPECT_NE(text.find("    fix: define it with KALVOS_CALL"), std::string::npos) << text;
    // One error is the decorated name. The other fits the rule tested above, that a DLL with
    // KalvosH_Load but no KalvosH_Command is in error.
    EXPECT_NE(text.find("result: the host cannot use it as it is (2 errors, 0 warnings)"), std::string::npos) << text;
}

}  // namespace
