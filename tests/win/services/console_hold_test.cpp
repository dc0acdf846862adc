// The console during long writes: the host hands the control the appended
// lines together, yet at every box, whenever the control is asked, and at
// the end, the control holds exactly what was written, in order.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

using Lines = std::vector<std::string>;

HWND ConsoleControl() { return GetDlgItem(mainWindow, IDC_CONSOLE); }

// What the control holds now, asked of its class's own procedure, so the
// host's subclass does not see the question and flush first.
std::string PeekConsole()
{
    HWND console = ConsoleControl();
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(console, GCLP_WNDPROC));
    const LRESULT length = CallWindowProcA(classProc, console, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    CallWindowProcA(classProc, console, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// What the console should show after the fixture's commands: each appended
// line after a CR LF unless the text is empty, a replacement in its place.
class ConsoleModel {
public:
    // Applies one command line of fx_console_writer; returns true for "box".
    bool Apply(const std::string& command)
    {
        std::istringstream words(command);
        std::string verb, count, prefix = "line ";
        words >> verb >> count;
        if (words >> prefix) {
        }
        if (verb == "lines" || verb == "formatted") {
            for (int i = 1; i <= std::atoi(count.c_str()); ++i)
                Append(prefix + std::to_string(i));
        } else if (verb == "blank") {
            Append("");
        } else if (verb == "replace") {
            text = count;
        }
        return verb == "box";
    }
    const std::string& Text() const { return text; }

private:
    void Append(const std::string& line)
    {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    std::string text;
};

// Notes what the control holds as each box is created. Installed before the
// commands run, so the host's own watch, installed later, runs first.
class BoxWatch {
public:
    BoxWatch()
    {
        active = this;
        hook = SetWindowsHookExA(WH_CBT, Watch, nullptr, GetCurrentThreadId());
    }
    ~BoxWatch()
    {
        UnhookWindowsHookEx(hook);
        active = nullptr;
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    std::vector<std::string> seen;

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && active != nullptr) {
            const CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            const bool box = IS_INTRESOURCE(create->lpszClass) ? reinterpret_cast<UINT_PTR>(create->lpszClass) == 32770
                                                               : std::strcmp(create->lpszClass, "#32770") == 0;
            if (!(create->style & WS_CHILD) && box)
                active->seen.push_back(PeekConsole());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static BoxWatch* active;
    HHOOK hook;
};

BoxWatch* BoxWatch::active;

std::string ScriptOf(const Lines& commands)
{
    std::string script = FixturePath("fx_console_writer.dll") + "\r\nKalvos Script Commands\r\n";
    for (const std::string& command : commands)
        script += command + "\r\n";
    return script;
}

struct HoldCase {
    const char* what;
    Lines commands;
};

class ConsoleHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("console-hold-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override { CloseTestHost(); }
    std::string folder;
};

const HoldCase kCases[] = {
    {"lines, a box, more lines", {"lines 3 a", "box", "lines 2 b"}},
    {"a box before anything", {"box", "lines 1 a", "box"}},
    {"blank lines first", {"blank", "blank", "lines 1 a", "box", "blank"}},
    {"replacing after held lines", {"lines 500 a", "replace R", "lines 2 b", "box", "replace S"}},
    {"formatted and plain", {"formatted 4 f", "lines 4 p", "box", "formatted 1 g"}},
    {"many lines around boxes", {"lines 20000 x", "box", "lines 20000 y", "box", "lines 3 z"}},
};

}  // namespace

TEST_F(ConsoleHold, EveryBoxAndTheEndFindWhatWasWritten)
{
    for (const HoldCase& c : kCases) {
        SCOPED_TRACE(c.what);
        UnloadPlugin();
        PumpMessages();
        ConsoleModel model;
        std::vector<std::string> atBoxes;
        for (const std::string& command : c.commands)
            if (model.Apply(command))
                atBoxes.push_back(model.Text());

        WriteFileBytes(folder + "script.kvs", ScriptOf(c.commands));
        BoxWatch watch;
        BoxAnswerer boxes(std::vector<int>(atBoxes.size(), IDOK));
        OpenAsCurrentFile(folder + "script.kvs");
        ASSERT_EQ(watch.seen.size(), atBoxes.size()) << DescribeBoxes(boxes.Seen());
        for (size_t i = 0; i < atBoxes.size(); ++i)
            EXPECT_TRUE(watch.seen[i] == atBoxes[i])
                << "box " << i << ": " << watch.seen[i].size() << " characters, " << atBoxes[i].size() << " written";
        PumpMessages();
        EXPECT_TRUE(PeekConsole() == model.Text())
            << "at the end: " << PeekConsole().size() << " characters, " << model.Text().size() << " written";
    }
}

// A plug-in that asks the control through its handle, and a typed command,
// find every line written before.
TEST_F(ConsoleHold, ReadsThroughTheHandleAndTypedCommandsSeeEveryLine)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 2 a");
    EXPECT_EQ(PeekConsole(), "a1\r\na2");
    WriteFileBytes(folder + "script.kvs", ScriptOf({"lines 3 b", "length"}));
    OpenAsCurrentFile(folder + "script.kvs");
    EXPECT_EQ(StatusText(), "d2: length: " + std::to_string(std::strlen("b1\r\nb2\r\nb3")));
}

// The control's limit is lifted: far more than its default 30,000
// characters arrive whole.
TEST_F(ConsoleHold, NothingIsLostPastTheDefaultLimit)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 30000 longlinenumber");
    const std::string text = PeekConsole();
    EXPECT_GT(text.size(), 500000u);
    EXPECT_EQ(text.rfind("longlinenumber30000"), text.size() - std::strlen("longlinenumber30000"));
    EXPECT_EQ(text.find("longlinenumber1\r\nlonglinenumber2\r\n"), 0u);
}

namespace {

// Reserves the address space in stretches down to a few megabytes, so that
// a growing text soon finds no room while small allocations still do:
// memory running short, on demand and at once.
struct AddressSpaceHog {
    AddressSpaceHog()
    {
        reserved.reserve(4096);
        for (SIZE_T size = SIZE_T(1) << 30; size >= kSmallest; size /= 2) {
            while (void* taken = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
                reserved.push_back(taken);
        }
    }
    ~AddressSpaceHog()
    {
        for (void* taken : reserved)
            VirtualFree(taken, 0, MEM_RELEASE);
    }
    static constexpr SIZE_T kSmallest = 4 << 20;
    std::vector<void*> reserved;
};

}  // namespace

// Console text past what memory holds is refused with a box, once; the text
// written before stays and the plug-in and the host go on.
TEST_F(ConsoleHold, TextPastWhatMemoryHoldsIsRefusedWithABoxAndTheRestKept)
{
    OpenAsCurrentFile(FixturePath("fx_console_writer.dll"));
    TypeCommand("lines 2 kept");
    BoxAnswerer boxes(std::vector<int>(3, IDOK));
    {
        AddressSpaceHog hog;
        ASSERT_FALSE(hog.reserved.empty());
        TypeCommand("lines 400000 aconsolelinethatislongenoughtofillmemory");
    }
    ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
    EXPECT_EQ(boxes.Seen()[0].text.find("There is not enough memory for more console text."), 0u)
        << boxes.Seen()[0].text;
    EXPECT_TRUE(IsPluginLoaded());
    EXPECT_EQ(PeekConsole().find("kept1\r\nkept2"), 0u) << "what was written before stays";
    TypeCommand("lines 1 after");
    EXPECT_EQ(StatusText(), "Kalvos Input 3: The Command handler is called.") << "the plug-in goes on";
}
