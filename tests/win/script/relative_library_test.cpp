// A script that names its library by a relative path: the name goes to the
// platform as written, and only when that fails is it tried in the script's
// own folder, so a library beside its script loads from any working folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/plugin/plugin_host.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

std::string LoadedPath()
{
    char path[MAX_PATH] = "";
    // The user's file, not the copy that the loader mapped for it.
    if (IsPluginLoaded())
        lstrcpynA(path, SessionPluginPath(), MAX_PATH);
    CharLowerA(path);
    return path;
}

std::string Lower(std::string text)
{
    CharLowerA(text.data());
    return text;
}

struct RelativeCase {
    const char* what;
    const char* libraryLine;
    const char* copyAs;  // where the fixture lies, relative to the script's folder
    const char* box;     // "" when the library loads
};

TEST(RelativeLibrary, IsTriedInTheScriptsFolderOnlyWhenTheNameAsWrittenFails)
{
    const RelativeCase cases[] = {
        {"plain name beside the script", "beside_script.dll", "beside_script.dll", ""},
        {"relative folder", "plugins\\in_folder.dll", "plugins\\in_folder.dll", ""},
        {"dot folder", ".\\dotted.dll", "dotted.dll", ""},
        {"absent everywhere", "nowhere_at_all.dll", "",
         "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: nowhere_at_all.dll\r\nLooked for "
         "in "
         "the folder of Kalvos.exe, the current folder (#), the system folders and the folders of PATH, then beside "
         "the script (@).\r\nThe file nowhere_at_all.dll was not found."},
        {"absolute path is not retried", "Z:\\no\\such\\folder\\beside_script.dll", "beside_script.dll",
         "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: "
         "Z:\\no\\such\\folder\\beside_script.dll\r\nThe file Z:\\no\\such\\folder\\beside_script.dll was not found."},
    };
    const std::string folder = FolderForThisTest("relative-");
    CreateDirectoryA((folder + "plugins").c_str(), nullptr);
    // The working folder is not the script's, as when Kalvos starts elsewhere.
    char saved[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, saved);
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);
    ASSERT_NE(StartTestHost(""), nullptr);
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.what);
        UnloadPlugin();
        const std::string library = folder + c.copyAs;
        if (c.copyAs[0] != '\0')
            ASSERT_TRUE(CopyFileA(FixturePath("fx_current.dll").c_str(), library.c_str(), FALSE));
        UseFixtureLog(folder + "log.txt");
        const std::string script = folder + "run.kvs";
        WriteFileBytes(script, std::string(c.libraryLine) + "\r\nKalvos Script Commands\r\nquiet\r\n");
        BoxAnswerer boxes({IDOK});
        OpenAsCurrentFile(script);
        if (c.box[0] == '\0') {
            EXPECT_EQ(boxes.Seen().size(), 0u) << DescribeBoxes(boxes.Seen());
            EXPECT_EQ(LoadedPath(), Lower(library));
            EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [quiet]\n") << "the library that loaded is the fixture";
        } else {
            ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
            // # is the working folder, without its separator; @ the script's folder.
            std::string box = c.box;
            if (std::size_t at = box.find('#'); at != std::string::npos)
                box.replace(at, 1, std::string(temp, strlen(temp) - 1));
            if (std::size_t at = box.find('@'); at != std::string::npos)
                box.replace(at, 1, folder);
            EXPECT_EQ(boxes.Seen()[0].text, box);
            EXPECT_FALSE(IsPluginLoaded());
            EXPECT_EQ(FixtureLog(), "");
        }
        UnloadPlugin();
    }
    CloseTestHost();
    SetCurrentDirectoryA(saved);
}

}  // namespace
