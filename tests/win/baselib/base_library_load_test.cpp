// Loading the base library by plain name: only the program's folder and the
// system folder are searched, never the working folder or PATH. The planted
// copies are the recording stand-in, which notes in its log when it loads.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "baselib/base_library.h"
#include "tests/win/baselib/baselib_test_support.h"

namespace {

const char kPlantedName[] = "fx_planted_base.dll";

std::string ModulePath(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

std::string ProgramFolder()
{
    std::string path = ModulePath(nullptr);
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string SystemFolder()
{
    char folder[MAX_PATH] = "";
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\";
}

// A copy of the stand-in under a name that no other folder holds, in the
// working folder or in a folder put first on PATH.
class PlantedLibrary : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string place = GetParam();
        folder = ScratchFolder("planted-" + place);
        log = folder + "calls.log";
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());
        std::string plant = ScratchFolder("planted-" + place + "-dll");
        ASSERT_TRUE(
            CopyFileA(FixturePath("orvane-recording/orvane.dll").c_str(), (plant + kPlantedName).c_str(), FALSE));
        if (place == "WorkingFolder") {
            ASSERT_TRUE(SetCurrentDirectoryA(plant.c_str()));
        } else {
            char path[32768] = "";
            GetEnvironmentVariableA("PATH", path, sizeof path);
            SetEnvironmentVariableA("PATH", (plant + ";" + path).c_str());
        }
    }

    std::string folder, log;
};

TEST_P(PlantedLibrary, IsNeverLoadedByPlainName)
{
    BaseLibrary base{};
    LoadBaseLibrary(&base, kPlantedName, GetModuleHandleA(nullptr));
    EXPECT_EQ(base.module, nullptr) << ModulePath(base.module);
    EXPECT_EQ(base.table, nullptr);
    FreeBaseLibrary(&base);

    HMODULE fallback = LoadFromProgramOrSystemFolder(kPlantedName);
    EXPECT_EQ(fallback, nullptr) << ModulePath(fallback);
    if (fallback != nullptr)
        FreeLibrary(fallback);
    EXPECT_EQ(ReadFileBytes(log), "") << "the planted copy ran";

    // The platform's own search takes it, so the plant is where it would be found.
    HMODULE planted = LoadLibraryA(kPlantedName);
    EXPECT_NE(planted, nullptr);
    if (planted != nullptr)
        FreeLibrary(planted);
    EXPECT_NE(ReadFileBytes(log).find("attach"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BaseLibraryLoad, PlantedLibrary, ::testing::Values("WorkingFolder", "Path"),
                         [](const auto& info) { return std::string(info.param); });

TEST(BaseLibraryLoad, PlainNameComesFromTheProgramFolderThenTheSystemFolder)
{
    struct Case {
        const char* name;
        std::string folder;
    } cases[] = {
        {"orvane.dll", ProgramFolder()},  // copied beside the tests
        {"version.dll", SystemFolder()},
    };
    for (const Case& c : cases) {
        for (bool fallback : {false, true}) {
            BaseLibrary base{};
            HMODULE module;
            if (fallback) {
                module = LoadFromProgramOrSystemFolder(c.name);
            } else {
                LoadBaseLibrary(&base, c.name, GetModuleHandleA(nullptr));
                module = base.module;
            }
            ASSERT_NE(module, nullptr) << c.name << (fallback ? " by full paths" : "");
            EXPECT_EQ(lstrcmpiA(ModulePath(module).c_str(), (c.folder + c.name).c_str()), 0)
                << ModulePath(module) << (fallback ? " by full paths" : "");
            if (fallback)
                FreeLibrary(module);
            FreeBaseLibrary(&base);
        }
    }
}

TEST(BaseLibraryLoad, NamesThatDoNotFitAPathLoadNothing)
{
    std::string name = std::string(300, 'n') + ".dll";
    EXPECT_EQ(LoadFromProgramOrSystemFolder(name.c_str()), nullptr);
    BaseLibrary base{};
    LoadBaseLibrary(&base, name.c_str(), GetModuleHandleA(nullptr));
    EXPECT_EQ(base.module, nullptr);
    LoadBaseLibrary(&base, "", GetModuleHandleA(nullptr));
    EXPECT_EQ(base.module, nullptr);
    LoadBaseLibrary(&base, nullptr, GetModuleHandleA(nullptr));
    EXPECT_EQ(base.module, nullptr);
}

}  // namespace
