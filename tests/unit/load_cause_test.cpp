// Why a DLL failed to load, from its own headers and import table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/plugin/load_cause.h"
#include "tests/unit/pe_builder.h"

namespace {

// The DLLs that the stand-in loader search finds.
bool IsInSet(const char* dll, void* context)
{
    // context is the set given to ClassifyLoadFailure, passed through as void*. Names must match
    // exactly, including case.
    return static_cast<const std::set<std::string>*>(context)->count(dll) != 0;
}

struct CauseCase {
    const char* what;
    std::vector<unsigned char> bytes;
    bool fileFound;
    std::uint32_t loaderError;
    LoadCause cause;
    // The missing DLL's name or the foreign machine number; empty for the other causes.
    const char* detail;
};

std::vector<unsigned char> Pe(PeSpec spec) { return BuildPe(spec); }

// The two cuts end at different depths: 0x60 lies in the optional header, which starts at 0x58,
// while 0x480 keeps the headers but ends before the import descriptors at 0xC00.
std::vector<unsigned char> Cut(std::vector<unsigned char> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

TEST(LoadCause, EachKindOfWrongDllIsToldApart)
{
    const std::set<std::string> found = {"KERNEL32.dll", "msvcrt.dll", "helper.dll"};
    PeSpec plugin;
    plugin.imports = {"KERNEL32.dll", "msvcrt.dll"};
    PeSpec needsRuntime = plugin;
    needsRuntime.imports.push_back("libstdc++-6.dll");
    needsRuntime.imports.push_back("libgcc_s_dw2-1.dll");
    PeSpec needsHelper = plugin;
    needsHelper.imports.push_back("helper.dll");
    PeSpec wide;
    // Machine and magic change together, as the 64-bit format has a longer optional header.
    wide.machine = kMachineAmd64;
    wide.magic = kMagicPe32Plus;
    PeSpec arm;
    arm.machine = 0x01C4;  // ARMv7 Thumb, 32-bit
    PeSpec program;
    program.dll = false;
    // Error 193 appears with four different causes, so the bytes must decide between them. When
    // they explain nothing, the loader's error does: 1114 gives initFailed, 193 gives notDll and 5
    // gives unknown.
    const CauseCase cases[] = {
        {"no file", {}, false, 126, LoadCause::noFile, ""},
        {"text, not a DLL", {'h', 'i'}, true, 193, LoadCause::notDll, ""},
        {"empty file", {}, true, 193, LoadCause::notDll, ""},
        {"cut inside the headers", Cut(Pe(plugin), 0x60), true, 193, LoadCause::notDll, ""},
        {"cut inside the import table", Cut(Pe(plugin), 0x480), true, 193, LoadCause::notDll, ""},
        {"a program", Pe(program), true, 193, LoadCause::notDll, ""},
        {"64-bit", Pe(wide), true, 193, LoadCause::wide64, ""},
        {"another processor", Pe(arm), true, 193, LoadCause::otherMachine, "0x01C4"},
        // The first DLL that is not found is named.
        {"runtime DLL missing", Pe(needsRuntime), true, 126, LoadCause::missingDll, "libstdc++-6.dll"},
        {"own helper found", Pe(needsHelper), true, 1114, LoadCause::initFailed, ""},
        {"DllMain said no", Pe(plugin), true, 1114, LoadCause::initFailed, ""},
        {"well-formed, the loader said 193", Pe(plugin), true, 193, LoadCause::notDll, ""},
        {"nothing explains it", Pe(plugin), true, 5, LoadCause::unknown, ""},
    };
    for (const CauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the context parameter is a non-const void* and found is const.
        std::set<std::string> where = found;
        LoadCauseFacts facts =
            ClassifyLoadFailure(c.bytes.data(), c.bytes.size(), c.fileFound, c.loaderError, IsInSet, &where);
        EXPECT_EQ(static_cast<int>(facts.cause), static_cast<int>(c.cause));
        EXPECT_EQ(facts.detail, c.detail);
    }
}

}  // namespace
