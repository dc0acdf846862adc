// The real orvane.dll's GetBaseData and RegisterFileType, called through its
// table from a copy in a scratch folder. Each test registers a file type of
// its own, so that none meets the script type that kalvos-setup registers.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "baselib/base_library.h"
#include "tests/win/baselib/baselib_test_support.h"

namespace {

// Ends with a backslash, so an extension or class name is appended directly. Keys below it belong
// to the current user and need no administrator rights.
const char kUserClasses[] = "Software\\Classes\\";

// AssocQueryStringA, reached at run time so the tests need no import library.
std::string ShellOpenCommand(const std::string& extension)
{
    using AssocQueryStringFn = HRESULT(WINAPI*)(ASSOCF, ASSOCSTR, LPCSTR, LPCSTR, LPSTR, DWORD*);
    HMODULE shlwapi = LoadLibraryA("shlwapi.dll");
    auto query =
        reinterpret_cast<AssocQueryStringFn>(reinterpret_cast<void*>(GetProcAddress(shlwapi, "AssocQueryStringA")));
    char command[1024] = "";
    DWORD size = sizeof command;
    if (query == nullptr || FAILED(query(0, ASSOCSTR_COMMAND, extension.c_str(), "open", command, &size)))
        command[0] = '\0';
    // Only now may the library go, since query points into it.
    FreeLibrary(shlwapi);
    return command;
}

// SetUp derives the registry names from the test's name, clears them and loads a private copy of
// the library from folder\lib. Register then calls that copy, and UserText and BaseVersion read
// back what it wrote. The copy's place matters, because the program path in the registered command
// is worked out from where the library lies.
class RegisterFileTypeTest : public ::testing::Test {
protected:
    // A copy of orvane.dll at folder\lib\orvane.dll, the file type named
    // after the test.
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = ScratchFolder("register-" + name);
        application = "KalvosTest" + name;
        // The hash is cut to at most five digits, which keeps the extension short, such as
        // .kt4821. It comes from the test's name, so it differs between tests only as far as their
        // hashes do.
        extension = ".kt" + std::to_string(std::hash<std::string>{}(name) % 100000);
        // Must match the class name the library builds itself: application, a dot, and the
        // extension without its own dot, as in KalvosTestX.kt4821.
        className = application + "." + extension.substr(1);
        // Clears what an interrupted earlier run may have left. It needs extension and className,
        // so it comes after both are set.
        Forget();
        CreateDirectoryA((folder + "lib").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(ProgramPath("orvane.dll").c_str(), (folder + "lib\\orvane.dll").c_str(), FALSE));
        LoadBaseLibrary(&base, (folder + "lib\\orvane.dll").c_str(), GetModuleHandleA(nullptr));
        ASSERT_NE(base.table, nullptr);
    }
    void TearDown() override
    {
        // A loaded library's file cannot be deleted, so releasing it here lets a later run empty
        // the scratch folder.
        FreeBaseLibrary(&base);
        Forget();
    }
    // Used before and after each test. Keys that do not exist are skipped by DeleteRegistryTree,
    // so it can run at any time once the names are set.
    void Forget()
    {
        // HKEY_CLASSES_ROOT shows the user's and the machine's classes merged, so this second pass
        // also reaches a key that is not under the user's own branch.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
            std::string prefix = root == HKEY_CURRENT_USER ? kUserClasses : "";
            DeleteRegistryTree(root, prefix + extension);
            DeleteRegistryTree(root, prefix + className);
        }
    }

    // Fills in the arguments that most tests share, leaving the flags, block, program name and
    // subfolder to vary. The result is 1 when the type was registered and 0 when it was refused.
    int Register(int flags, void* block, const char* programFile = "Kalvos.exe", const char* subfolder = "lib")
    {
        return BaseRegisterFileType(&base, application.c_str(), subfolder, programFile, 0, flags, extension.c_str(),
                                    "Orvane Test Script", "Test Script", block, LoadIconA(nullptr, IDI_APPLICATION));
    }
    std::string UserText(const std::string& path, const char* name = nullptr)
    {
        return RegistryText(HKEY_CURRENT_USER, kUserClasses + path, name);
    }
    // Gives the number as text so that one comparison covers all outcomes: "no class" when the
    // class key is missing, "none" when the value is missing or not a DWORD, else the version,
    // such as "1".
    std::string BaseVersion()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (kUserClasses + className).c_str(), 0, KEY_QUERY_VALUE, &key)
            != ERROR_SUCCESS)
            return "no class";
        DWORD version = 0, size = sizeof version, type = 0;
        LONG status = RegQueryValueExA(key, "BaseVersion", nullptr, &type, reinterpret_cast<BYTE*>(&version), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && type == REG_DWORD ? std::to_string(version) : "none";
    }

    BaseLibrary base{};
    std::string folder, application, extension, className;
};

TEST_F(RegisterFileTypeTest, WritesTheTypeForTheUserAndTheShellOpensItWithTheProgram)
{
    void* block = BaseGetBaseData(&base);
    ASSERT_NE(block, nullptr);
    std::string program = folder + "Kalvos.exe";
    // The quotes keep a program path or a file name with spaces in one piece; the shell puts the
    // opened file in place of %1.
    std::string command = "\"" + program + "\" \"%1\"";
    for (int run = 1; run <= 2; ++run) {  // a second run finds its own keys and writes the same
        EXPECT_EQ(Register(kRegisterReplace, block), 1) << "run " << run;
        EXPECT_EQ(UserText(extension), className);
        EXPECT_EQ(UserText(className), "Orvane Test Script");
        EXPECT_EQ(UserText(className, "FriendlyTypeName"), "Test Script");
        EXPECT_EQ(UserText(className + "\\DefaultIcon"), program + ",0");
        // The default value of the shell key names the verb used on a double click, here the one
        // whose command is checked next.
        EXPECT_EQ(UserText(className + "\\shell"), "open");
        EXPECT_EQ(UserText(className + "\\shell\\open\\command"), command);
        EXPECT_EQ(BaseVersion(), "1");
        EXPECT_EQ(ShellOpenCommand(extension), command) << "run " << run;
    }
    std::free(block);
}

// The subfolder is taken off the library's folder only when it is that folder's last part. The
// library lies in folder\lib, so "bin" does not match and the program is named inside lib, while
// "LIB" matches regardless of case and gives folder\Kalvos.exe.
TEST_F(RegisterFileTypeTest, LibraryOutsideTheSubfolderNamesTheProgramBesideIt)
{
    EXPECT_EQ(Register(kRegisterReplace, nullptr, "Kalvos.exe", "bin"), 1);
    EXPECT_EQ(UserText(className + "\\shell\\open\\command"), "\"" + folder + "lib\\Kalvos.exe\" \"%1\"");
    EXPECT_EQ(Register(kRegisterReplace, nullptr, "Kalvos.exe", "LIB"), 1);
    EXPECT_EQ(UserText(className + "\\shell\\open\\command"), "\"" + folder + "Kalvos.exe\" \"%1\"");
}

TEST_F(RegisterFileTypeTest, AnotherClassKeepsItsExtensionUnlessReplaceIsAsked)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (kUserClasses + extension).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // 12 bytes are the 11 characters of "Other.Class" and the ending NUL, which a REG_SZ value
    // should include.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Other.Class"), 12);
    RegCloseKey(key);

    // Without the replace flag an extension held by another class is refused before any key is
    // written, so the class key must be absent as well.
    EXPECT_EQ(Register(0, nullptr), 0);
    EXPECT_EQ(UserText(extension), "Other.Class");
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClasses + className)) << "nothing is written";

    EXPECT_EQ(Register(kRegisterReplace, nullptr), 1);
    EXPECT_EQ(UserText(extension), className);
    EXPECT_EQ(Register(0, nullptr), 1) << "the extension is ours now";
}

TEST_F(RegisterFileTypeTest, BaseVersionFollowsTheBlockOfTheLastRegistration)
{
    // The size field does not match this build's BaseData, so the block is not accepted and its
    // version 7 must never reach the registry.
    BaseData other = {sizeof(BaseData) + 4, 7};
    void* block = BaseGetBaseData(&base);
    struct Step {
        const char* name;
        void* block;
        const char* version;
    } steps[] = {
        {"block", block, "1"},
        {"no block", nullptr, "none"},
        {"block again", block, "1"},
        {"block of another layout", &other, "none"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Register(kRegisterReplace, step.block), 1) << step.name;
        EXPECT_EQ(BaseVersion(), step.version) << step.name;
    }
    std::free(block);
}

// Refused in turn are a program name of 300 characters, no program name, an extension without its
// leading dot and no application name.
TEST_F(RegisterFileTypeTest, WritesNothingForTextsThatDoNotFit)
{
    std::string longName(300, 'p');
    EXPECT_EQ(Register(kRegisterReplace, nullptr, longName.c_str()), 0);
    EXPECT_EQ(Register(kRegisterReplace, nullptr, nullptr), 0);
    EXPECT_EQ(BaseRegisterFileType(&base, application.c_str(), "lib", "Kalvos.exe", 0, kRegisterReplace, "kvs", "a",
                                   "b", nullptr, nullptr),
              0);
    EXPECT_EQ(BaseRegisterFileType(&base, nullptr, "lib", "Kalvos.exe", 0, kRegisterReplace, extension.c_str(), "a",
                                   "b", nullptr, nullptr),
              0);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClasses + extension));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClasses + className));
}

// A library deep in the folder tree, whose program's path would pass 259
// characters. (The loader here refuses a library whose own path does.)
TEST_F(RegisterFileTypeTest, WritesNothingWhenAPathPassesItsBuffer)
{
    // The folder part of a 250 character library path is 240 long, as "orvane.dll" takes 10. The
    // second name has 20 characters and gives 260, just one more than the 259 that fit beside the
    // NUL.
    struct Case {
        std::size_t libraryPathLength;
        const char* programFile;
    } cases[] = {
        {250, "Kalvos-with-a-long-name.exe"},  // program path of 267
        {250, "Kalvos-long-name.exe"},         // 260
    };
    for (const Case& c : cases) {
        std::string deep = folder + "deep\\";
        // sizeof counts the NUL, so the + 1 at the end turns 11 back into 10; the - 1 is for the
        // separator after the filling. With a deep of 60 characters the fill is 179, and 60 + 179
        // + 1 + 10 is 250.
        std::size_t fill = c.libraryPathLength - deep.size() - 1 - sizeof "orvane.dll" + 1;
        deep += std::string(fill, 'd') + "\\";
        CreateDirectoryA((folder + "deep").c_str(), nullptr);
        // Both cases have the same length and so the same folder, which the second one finds
        // already there.
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << deep;
        std::string library = deep + "orvane.dll";
        ASSERT_EQ(library.size(), c.libraryPathLength);
        ASSERT_TRUE(CopyFileA(ProgramPath("orvane.dll").c_str(), library.c_str(), FALSE)) << library;

        BaseLibrary copy{};
        LoadBaseLibrary(&copy, library.c_str(), GetModuleHandleA(nullptr));
        ASSERT_NE(copy.table, nullptr) << library << " error " << GetLastError();
        // The empty subfolder makes the library's own folder the program's folder, so the length
        // worked out above is the one tested.
        EXPECT_EQ(BaseRegisterFileType(&copy, application.c_str(), "", c.programFile, 0, kRegisterReplace,
                                       extension.c_str(), "a", "b", nullptr, nullptr),
                  0)
            << c.libraryPathLength;
        // Must come before DeleteFileA, which fails on a library that is still loaded.
        FreeBaseLibrary(&copy);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClasses + extension)) << c.libraryPathLength;
        DeleteFileA(library.c_str());
    }
}

// The block is allocated by the library but read and freed here after the library is gone. That
// works only if both use the same C runtime heap and the block does not lie in the library's own
// memory.
TEST(GetBaseData, BlockFromTheSharedMallocOutlivesItsLibrary)
{
    BaseLibrary base{};
    LoadBaseLibrary(&base, ProgramPath("orvane.dll").c_str(), GetModuleHandleA(nullptr));
    ASSERT_NE(base.table, nullptr);
    EXPECT_NE(base.table[kBaseSlotGetBaseData], nullptr);
    void** second = BaseSecondTable(&base);
    ASSERT_NE(second, nullptr) << "slot 49 holds the second table";
    EXPECT_EQ(second, base.table[kBaseSlotSecondTable]);
    EXPECT_NE(second[kSecondSlotRegisterFileType], nullptr);

    auto block = static_cast<BaseData*>(BaseGetBaseData(&base));
    // Unloading comes before the block is read on purpose; base.table must not be used from here
    // on.
    FreeBaseLibrary(&base);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size, sizeof(BaseData));
    EXPECT_EQ(block->version, kBaseVersion);
    std::free(block);
}

// A zeroed BaseLibrary stands for a load that failed: each wrapper has to check for the missing
// table itself and answer null or 0.
TEST(GetBaseData, NoTableGivesNoBlockAndNoRegistration)
{
    BaseLibrary none{};
    EXPECT_EQ(BaseGetBaseData(&none), nullptr);
    EXPECT_EQ(BaseSecondTable(&none), nullptr);
    EXPECT_EQ(BaseRegisterFileType(&none, "Kalvos", "lib", "Kalvos.exe", 0, 1, ".kvs", "a", "b", nullptr, nullptr), 0);
}

}  // namespace
