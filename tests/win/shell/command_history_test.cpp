// The input box's history, driven by key presses through the dialog manager
// as the user gives them: Up, Down, Escape, and typing over a recalled line.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

// Sends lines through the host, presses keys in its input box, and compares what the box then
// shows with what the history should recall. PressKey posts a key and runs the message loop,
// BoxState reads back the text and its selection, and the fixture log tells which lines really
// reached the plug-in. Each test begins with a plug-in opened and ends with the check that no box
// appeared. The input box is looked up in mainWindow at each use, so the helpers need a running
// host.
HWND InputBox() { return GetDlgItem(mainWindow, IDC_INPUT); }

// A key pressed and let go in the input box, through the message loop.
void PressKey(WORD key)
{
    SetFocus(InputBox());
    UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    // Posted, not sent, so that the message loop sees the key before the box does. The low word is
    // a repeat count of 1 and the scan code starts at bit 16.
    PostMessageA(InputBox(), WM_KEYDOWN, key, 1 | (scan << 16));
    // Bits 30 and 31 say that the key was down and is now being released.
    PostMessageA(InputBox(), WM_KEYUP, key, 0xC0000001 | (scan << 16));
    PumpMessages();
}

// The box's text and whether all of it is selected, as "text" or "[text]".
std::string BoxState()
{
    std::string text = ControlText(IDC_INPUT);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(InputBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // An empty box also reports 0 to 0, so it is ruled out first; "b" selected from 0 to 1 gives
    // "[b]".
    bool whole = !text.empty() && start == 0 && end == text.size();
    return whole ? "[" + text + "]" : text;
}

class InputHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("history-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
        OpenAsCurrentFile(FixturePath("fx_current.dll"));
    }
    void TearDown() override
    {
        EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
        CloseTestHost();
    }

    std::string folder;
    BoxAnswerer boxes;  // no test here expects a box
};

// The line just sent stays in the box, so the first Up already shows b, not c. Down past the
// newest line empties the box, and Up at the oldest stays there.
TEST_F(InputHistory, UpAndDownWalkTheSentLines)
{
    TypeCommand("a");
    TypeCommand("b");
    TypeCommand("c");
    const struct {
        WORD key;
        const char* shown;
    } steps[] = {
        {VK_UP, "[b]"}, {VK_UP, "[a]"}, {VK_DOWN, "[b]"}, {VK_DOWN, "[c]"}, {VK_DOWN, ""},
        {VK_DOWN, ""},  {VK_UP, "[c]"}, {VK_UP, "[b]"},   {VK_UP, "[a]"},   {VK_UP, "[a]"},
    };
    std::string seen;
    std::string wanted;
    for (const auto& step : steps) {
        PressKey(step.key);
        seen += BoxState() + " ";
        wanted += std::string(step.shown) + " ";
    }
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [a]\nCommand 1 [b]\nCommand 1 [c]\n") << "recalling sends nothing";
}

TEST_F(InputHistory, EscapeEmptiesTheBoxAndTheWindowStays)
{
    TypeCommand("m 20");
    SetWindowTextA(InputBox(), "half typed");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(BoxState(), "");
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(mainWindow));
    PressKey(VK_UP);
    EXPECT_EQ(BoxState(), "[m 20]") << "after Escape, Up shows the newest line";
}

TEST_F(InputHistory, RecalledLineIsSentAgainOrTypedOver)
{
    TypeCommand("first");
    TypeCommand("second");
    PressKey(VK_UP);
    PressKey(VK_RETURN);
    EXPECT_EQ(BoxState(), "[first]");
    // The resent line joined as the newest, so the history is now first, second, first, and Up
    // goes to second.
    PressKey(VK_UP);
    EXPECT_EQ(BoxState(), "[second]");
    PressKey('Q');
    EXPECT_EQ(BoxState(), "q") << "typing replaces the selected line";
    PressKey(VK_LEFT);
    PressKey('W');
    EXPECT_EQ(BoxState(), "wq") << "other keys edit as before";
    PressKey(VK_RETURN);
    EXPECT_EQ(FixtureLog(), "Load 0\nCommand 1 [first]\nCommand 1 [second]\nCommand 1 [first]\nCommand 1 [wq]\n");
}

TEST_F(InputHistory, RepeatsOnceBlankLinesNeverAndKeptAcrossLoads)
{
    TypeCommand("s");
    TypeCommand("s");
    TypeCommand("   ");
    TypeCommand("m 20");
    TypeCommand("m 20");
    OpenAsCurrentFile(FixturePath("fx_title.dll"));
    SetWindowTextA(InputBox(), "");
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        PressKey(VK_UP);
        seen += BoxState() + " ";
    }
    // Of the five lines sent two are kept, s and m 20; the third Up stays on s, the oldest.
    EXPECT_EQ(seen, "[m 20] [s] [s] ");
}

}  // namespace
