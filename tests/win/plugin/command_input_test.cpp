// The input box as the user drives it: typed lines reach the plug-in, stay
// selected, are cut at 259 characters; blank lines and a host without a
// plug-in send nothing; a dropped file types its path.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/status_recorder.h"

namespace {

using Texts = std::vector<std::string>;

// Looked up on each call, because every test starts a host with a new main window.
HWND InputBox() { return GetDlgItem(mainWindow, IDC_INPUT); }

// Each test starts its own host without a plug-in and opens one itself if it needs it. Lines typed
// into the host then show up in the fixture's log and in the status text, which the tests compare.
class CommandInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null value removes the variable, so a reply set by an earlier test in the same process
        // cannot affect this one.
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        FolderForThisTest("command-");
        // The path does not exist, so the host comes up with no plug-in loaded.
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        // Checked before the host closes, so only boxes from the start and the test itself count.
        EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
        CloseTestHost();
    }

    // As a member it exists before SetUp runs, so it also covers the start of the host.
    BoxAnswerer boxes;  // no test here expects a box
};

TEST_F(CommandInput, SpacesOnlyLineSendsNothingAndKeepsTheNumber)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    StatusRecorder status;
    TypeCommand("   ");
    EXPECT_TRUE(status.Texts().empty());
    EXPECT_EQ(CommandNumber(), 1) << "the entry point is looked up before the words are counted";
    // Outer and repeated spaces are dropped, leaving two words. This line uses number 1, the blank
    // one after it uses none, and "s" gets 2.
    TypeCommand("  m  20 ");
    TypeCommand("    ");
    EXPECT_EQ(CommandNumber(), 2);
    TypeCommand("s");
    EXPECT_EQ(status.Texts(), (Texts{CommandStatusText(1), CommandStatusText(2)}));
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 2 [m] [20]\nCommand 1 [s]\n");
}

TEST_F(CommandInput, EnterWithoutPluginDoesNothing)
{
    StatusRecorder status;
    SetWindowTextA(InputBox(), "reply x");
    // Sends the Enter command directly as well, so the empty result does not rest on TypeCommand
    // alone.
    SendMessageA(mainWindow, WM_COMMAND, IDC_ENTER, 0);
    TypeCommand("reply x");
    EXPECT_TRUE(status.Texts().empty());
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
    EXPECT_EQ(FixtureLog(), "");
}

TEST_F(CommandInput, SentLineStaysInTheInputBoxWhollySelected)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("a b");
    EXPECT_EQ(ControlText(IDC_INPUT), "a b");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(InputBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Positions 0 to 3 span all of "a b", so the next key typed replaces the whole line.
    EXPECT_EQ(end, 3u);
    // Enter again sends the same line again.
    SendMessageA(mainWindow, WM_COMMAND, IDC_ENTER, 0);
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 2 [a] [b]\nCommand 2 [a] [b]\n");
}

TEST_F(CommandInput, LongLineIsCutAt259Characters)
{
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    const std::string line(300, 'w');
    TypeCommand(line.c_str());
    // The line has no spaces, so it arrives as one word: 259 of the 300 characters.
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [" + line.substr(0, 259) + "]\n");
}

TEST_F(CommandInput, DebugPluginAnswersTypedLines)
{
    // The number of words is checked before the word itself, so "good now" fails on its count.
    // Words are compared with regard to case, and a tab does not separate words, so "\tgood" is
    // one unknown word.
    const struct {
        const char* line;
        const char* status;
    } cases[] = {
        {"good", "Kalvos Input 1: The Command handler is called."},
        {"bad", "d1: Not ready!"},
        {"good now", "d1: Error! Wrong number of tokens."},
        {"stop stop", "d1: Error! Wrong number of tokens."},
        {"Good", "d1: Error! A wrong token."},
        {"\tgood", "d1: Error! A wrong token."},
    };
    // The path is brought to backslashes before the host opens it.
    std::string debug = ProgramPath("debug.dll");
    for (char& c : debug)
        if (c == '/')
            c = '\\';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        OpenAsCurrentFile(debug);  // each line is the first after a load
        TypeCommand(c.line);
        EXPECT_EQ(StatusText(), c.status);
    }
}

// A drop as the shell hands it over: DROPFILES followed by NUL-ended paths
// and one more NUL.
TEST_F(CommandInput, DroppedFileTypesItsPathAtTheCaret)
{
    // An empty selection at 3 inserts the path between "go " and "now", a selection from 0 to 6 is
    // replaced by it, and a drop of two files changes nothing.
    const struct {
        std::vector<std::string> files;
        DWORD selectionStart;
        DWORD selectionEnd;
        const char* text;
    } cases[] = {
        {{"C:\\data\\run one.kvs"}, 3, 3, "go C:\\data\\run one.kvsnow"},
        {{"C:\\data\\run one.kvs"}, 0, 6, "C:\\data\\run one.kvs"},
        {{"C:\\a.kvs", "C:\\b.kvs"}, 3, 3, "go now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetWindowTextA(InputBox(), "go now");
        // Has to follow SetWindowTextA, which resets the selection.
        SendMessageA(InputBox(), EM_SETSEL, c.selectionStart, c.selectionEnd);
        EXPECT_EQ(SendMessageA(InputBox(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.files)), 0), 0);
        EXPECT_EQ(ControlText(IDC_INPUT), c.text);
    }
    EXPECT_EQ(FixtureLog(), "") << "a dropped file is neither opened nor sent";
}

}  // namespace
