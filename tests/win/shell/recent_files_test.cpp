// The recent files in the File menu: what joins the list, choosing one, a file
// that is gone, and the list kept in "conf" across a restart.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/settings/settings.h"
#include "host/shell/main_window.h"
#include "host/shell/recent_menu_text.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

using Texts = std::vector<std::string>;

// Opens files through the command line, the Load dialog and the recent items, and compares the
// whole File menu with one built from the expected list. FileMenuTexts reads the real menu and
// FileMenuWith builds the other with the host's own FormatRecentMenuText, so the tests check which
// files are listed and in what order, not how an item is worded. Every test has its own folder
// with a plug-in copy, a script that names it and a conf path. Starting again with the same conf
// path plays a restart. A start with the path below adds nothing to the list.
constexpr const char* kNoStartFile = "Z:\\no\\such\\file.kvs";

// The File menu's items by text, "-" for a separator.
Texts FileMenuTexts()
{
    HMENU file = GetSubMenu(GetMenu(mainWindow), 0);
    Texts texts;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        char text[300] = "";
        // A separator has no text, so a length of 0 marks it.
        if (GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION) == 0)
            texts.emplace_back("-");
        else
            texts.emplace_back(text);
    }
    return texts;
}

// The exit item has to stay last, because FileMenuWith puts the recent files in front of it.
const Texts plainFileMenu = {"&Load...\tCtrl+O",
                             "&Reload\tF5",
                             "&Edit...",
                             "&Save Commands as Script...\tCtrl+S",
                             "Save &Picture As...\tCtrl+Shift+S",
                             "Save &Console As...",
                             "-",
                             "&Unload...",
                             "e&Xit"};

// Recent files are numbered from 1 and stand between two separators. An empty list would give two
// separators in a row, so tests without files compare with plainFileMenu instead.
Texts FileMenuWith(const Texts& recent)
{
    Texts texts(plainFileMenu.begin(), plainFileMenu.end() - 1);
    texts.emplace_back("-");
    for (std::size_t i = 0; i < recent.size(); ++i) {
        char text[kRecentMenuTextSize];
        FormatRecentMenuText(static_cast<int>(i) + 1, recent[i].c_str(), text);
        texts.emplace_back(text);
    }
    texts.emplace_back("-");
    texts.emplace_back("e&Xit");
    return texts;
}

class RecentFilesMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment outlives a test, so a value set by an earlier one would still be in
        // force.
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        folder = FolderForThisTest("recent-");
        confPath = folder + "conf";
        dll = folder + "fx.dll";
        CopyFileA(FixturePath("fx_current.dll").c_str(), dll.c_str(), FALSE);
        script = folder + "run.kvs";
        // The plug-in's path, the break line, then one command, which the fixture logs as "Command
        // 2 [reply] [ran]".
        WriteFileBytes(script, dll + "\r\nKalvos Script Commands\r\nreply ran\r\n");
    }
    void TearDown() override
    {
        // A test may already have closed the host itself, and a failed start leaves no window to
        // close.
        if (mainWindow != nullptr)
            CloseTestHost();
    }

    void Start(const char* commandLine = kNoStartFile)
    {
        // Has no answers to give and lives only as long as the start, so a box shown while
        // starting fails the test.
        BoxAnswerer none;
        ASSERT_NE(StartTestHostWithConf(commandLine, confPath), nullptr);
        EXPECT_TRUE(none.Seen().empty()) << DescribeBoxes(none.Seen());
    }

    // File > Load..., the dialog answered with the path.
    void LoadFile(const std::string& path)
    {
        BoxAnswerer answer({IDOK}, path);
        SendMessageA(mainWindow, WM_COMMAND, IDM_LOAD, 0);
        PumpMessages();
        ASSERT_EQ(answer.Seen().size(), 1u) << DescribeBoxes(answer.Seen());
    }

    std::string folder;
    std::string confPath;
    std::string dll;
    std::string script;
};

TEST_F(RecentFilesMenu, WithoutFilesTheMenuIsAsAlways)
{
    Start();
    EXPECT_EQ(FileMenuTexts(), plainFileMenu);
}

TEST_F(RecentFilesMenu, LoadAndTheCommandLineJoinNewestFirst)
{
    Start(script.c_str());
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({script}));
    LoadFile(dll);
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({dll, script}));
    LoadFile(script);
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({script, dll})) << "a known file moves up, never twice";
    ReloadCurrentFile();
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({script, dll})) << "Reload leaves the order";

    // The list stands at run.kvs, fx.dll. Three more files make it e, d, c, run.kvs, and fx.dll,
    // now fifth, falls off the end.
    for (const char* name : {"c.kvs", "d.kvs", "e.kvs"}) {
        CopyFileA(script.c_str(), (folder + name).c_str(), FALSE);
        LoadFile(folder + name);
    }
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({folder + "e.kvs", folder + "d.kvs", folder + "c.kvs", script}))
        << "four at most";
}

// The start-up path is made full at once, so the title and the list name
// the same file.
TEST_F(RecentFilesMenu, ARelativeCommandLinePathJoinsAsAFullPath)
{
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, before);
    SetCurrentDirectoryA(folder.c_str());
    Start("run.kvs");
    // The current directory is shared by the whole process, so it is put back as soon as the start
    // has used it.
    SetCurrentDirectoryA(before);
    EXPECT_EQ(WindowTitle(), "Kalvos - Script=" + script);
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({script}));
}

TEST_F(RecentFilesMenu, ChoosingOneOpensItAsLoadDoes)
{
    Start();
    LoadFile(script);
    LoadFile(dll);
    ASSERT_EQ(FileMenuTexts(), FileMenuWith({dll, script}));
    // A fresh log, so that the two loads above do not count and the first entry is the unload of
    // the present plug-in.
    UseFixtureLog(folder + "choose-log.txt");
    // The items' ids run on from IDM_RECENT_FIRST, so adding 1 picks the second file, the script,
    // which then moves to the front.
    SendMessageA(mainWindow, WM_COMMAND, IDM_RECENT_FIRST + 1, 0);
    PumpMessages();
    EXPECT_EQ(FixtureLog(), "Unload\nLoad 0\nCommand 2 [reply] [ran]\n");
    EXPECT_EQ(WindowTitle(), "Kalvos - Script=" + script);
    EXPECT_EQ(StatusText(), "d1: ran");
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({script, dll}));
    EXPECT_STREQ(CurrentFolder(), folder.c_str());
    EXPECT_STREQ(CurrentFileName(), "run.kvs");
}

TEST_F(RecentFilesMenu, AFileThatIsGoneLeavesTheListWithABox)
{
    Start();
    LoadFile(script);
    LoadFile(dll);
    DeleteFileA(script.c_str());
    UseFixtureLog(folder + "gone-log.txt");
    BoxAnswerer answer({IDOK});
    SendMessageA(mainWindow, WM_COMMAND, IDM_RECENT_FIRST + 1, 0);
    PumpMessages();
    ASSERT_EQ(answer.Seen().size(), 1u);
    EXPECT_EQ(answer.Seen()[0].caption, "Kalvos Warning");
    EXPECT_EQ(answer.Seen()[0].text, script + "\r\nThe file no longer exists. It is removed from the recent files.");
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({dll}));
    // An empty log means that the file was looked for before anything was unloaded.
    EXPECT_EQ(FixtureLog(), "") << "the present plug-in stays";
    EXPECT_TRUE(IsPluginLoaded());
}

TEST_F(RecentFilesMenu, NewItemsShowTheirHelpInTheStatusBar)
{
    Start(script.c_str());
    HMENU file = GetSubMenu(GetMenu(mainWindow), 0);
    const struct {
        UINT id;
        const char* help;
    } items[] = {
        {IDM_SAVE_SCRIPT, "Save the commands typed since the present dll was loaded as a script."},
        {IDM_RECENT_FIRST, "Open this recently opened file after unloading the present dll."},
    };
    for (const auto& item : items) {
        SendMessageA(mainWindow, WM_MENUSELECT, MAKEWPARAM(item.id, MF_HILITE), reinterpret_cast<LPARAM>(file));
        EXPECT_EQ(StatusSimpleText(), item.help);
    }
}

TEST_F(RecentFilesMenu, ListSurvivesARestartInOrder)
{
    Start(script.c_str());
    LoadFile(dll);
    CloseTestHost();
    std::string conf = ReadFileBytes(confPath);
    // Both paths, newest first, each end in a zero, and one more zero closes the list. The zeros
    // are added as characters because a string literal would be cut short at a zero inside it.
    std::string tail = "KVx1\x02" + dll + '\0' + script + '\0' + '\0';
    ASSERT_GE(conf.size(), tail.size());
    EXPECT_EQ(conf.substr(conf.size() - tail.size()), tail) << "the marker and the list follow the hot key";

    Start();
    EXPECT_EQ(FileMenuTexts(), FileMenuWith({dll, script}));
}

TEST_F(RecentFilesMenu, ConfWithoutTheListOrWithACutOneLoadsSilently)
{
    Start(script.c_str());
    LoadFile(dll);
    // The hot key is saved right before the list, so it would be the first setting to suffer if a
    // cut list were read wrongly.
    CurrentSettings()->hotKey = MAKEWORD(VK_F9, HOTKEYF_ALT);
    CloseTestHost();
    const std::string whole = ReadFileBytes(confPath);
    const std::string tail = "KVx1\x02" + dll + '\0' + script + '\0' + '\0';
    // The list comes last in the file, so whatever stands before it is the settings alone.
    const std::size_t fields = whole.size() - tail.size();
    ASSERT_EQ(fields, 57u) << "the settings are the size of the worked example here";
    // The cuts leave no list at all, one character of the marker, the marker alone, the marker and
    // the byte after it, four characters of the first path, and everything but the last two zeros.
    // In that last case the first path is complete, yet the menu stays plain: a cut list is
    // dropped whole.
    for (std::size_t cut : {fields, fields + 1, fields + 4, fields + 5, fields + 9, whole.size() - 2}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteFileBytes(confPath, whole.substr(0, cut));
        // Start fails on any box, which is what makes the loading silent.
        Start();
        EXPECT_EQ(FileMenuTexts(), plainFileMenu);
        EXPECT_EQ(CurrentSettings()->hotKey, MAKEWORD(VK_F9, HOTKEYF_ALT)) << "the settings before the list stand";
        CloseTestHost();
    }
}

}  // namespace
