// The status text during a script: the host produces the same texts in the
// same order, while the status bar is given only the ones that can be seen.
// At every box, at the end, and whenever the bar is read, it holds the text
// the host set last.
#include <windows.h>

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

const std::string kBreakLine = "Kalvos Script Commands";

HWND StatusBarControl() { return GetDlgItem(mainWindow, IDC_STATUS); }

// What the control holds now, asked of its class's own procedure, so the
// host's subclass does not see the question and show a held text first.
std::string ControlText()
{
    HWND bar = StatusBarControl();
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(bar, GCLP_WNDPROC));
    char text[1024] = "";
    CallWindowProcA(classProc, bar, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Every text the control itself is given, above the host's subclass.
class ControlRecorder {
public:
    ControlRecorder()
        : bar(StatusBarControl()),
          previous(reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Record))))
    {
        active = this;
    }
    ~ControlRecorder()
    {
        if (IsWindow(bar))
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        active = nullptr;
    }
    ControlRecorder(const ControlRecorder&) = delete;
    ControlRecorder& operator=(const ControlRecorder&) = delete;

    Texts texts;

private:
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT)
            active->texts.push_back(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        return CallWindowProcA(active->previous, window, message, wParam, lParam);
    }
    static ControlRecorder* active;
    HWND bar;
    WNDPROC previous;
};

ControlRecorder* ControlRecorder::active;

struct BoxMoment {
    std::string control;  // what the status bar held as the box was created
    std::string host;     // the text the host had set last by then
};

// Notes, as each box is created, what the control holds and what the host
// last set. Installed before the script starts, so the host's own watch,
// installed later, runs first, as it does for every box.
class BoxWatch {
public:
    // Before the host sets a text, the last one is what the bar shows now.
    explicit BoxWatch(const StatusRecorder& hostTexts) : status(hostTexts), before(ControlText())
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

    std::vector<BoxMoment> moments;

private:
    static bool IsBoxClass(const char* name)
    {
        if (IS_INTRESOURCE(name))
            return reinterpret_cast<UINT_PTR>(name) == 32770;
        return strcmp(name, "#32770") == 0;
    }
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && active != nullptr) {
            const CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            if (!(create->style & WS_CHILD) && IsBoxClass(create->lpszClass)) {
                const Texts& host = active->status.Texts();
                active->moments.push_back({ControlText(), host.empty() ? active->before : host.back()});
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static BoxWatch* active;
    const StatusRecorder& status;
    std::string before;
    HHOOK hook;
};

BoxWatch* BoxWatch::active;

double Milliseconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string ScriptOf(const std::string& library, const Texts& commands, const std::string& breakLine = kBreakLine)
{
    std::string script = library + "\r\n" + breakLine + "\r\n";
    for (const std::string& command : commands)
        script += command + "\r\n";
    return script;
}

class StatusHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FolderForThisTest("status-hold-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override { CloseTestHost(); }

    std::string WriteScript(const std::string& content)
    {
        WriteFileBytes(folder + "script.kvs", content);
        return folder + "script.kvs";
    }

    std::string folder;
};

struct HoldCase {
    const char* what;
    const char* before;          // a library loaded first, or ""
    bool releasedBehindTheHost;  // so the host's own release of it fails
    std::string script;
    std::vector<int> answers;
    size_t boxes;
};

TEST_F(StatusHold, EveryBoxAndTheEndFindTheTextTheHostSetLast)
{
    const std::string debug = ProgramPath("debug.dll");
    const std::string reader = FixturePath("fx_status_reader.dll");
    const std::string none = FixturePath("fx_none.dll");
    const HoldCase cases[] = {
        {"pause box, kept and then disarmed",
         "",
         false,
         ScriptOf(debug, {"good", "stop", "good", "bad", "good", "Good", "good", "bad"}),
         {IDYES, IDNO},
         2},
        {"the plug-in's own box", "", false, ScriptOf(reader, {"pass", "pass", "box", "pass"}), {IDOK}, 1},
        {"wrong break line after the load", "", false, ScriptOf(debug, {"good"}, "Kalvos Script"), {IDOK}, 1},
        {"missing library after an unload",
         reader.c_str(),
         false,
         ScriptOf("Z:\\no\\such\\library.dll", {"good"}),
         {IDOK},
         1},
        {"failed release, ignored", none.c_str(), true, ScriptOf(debug, {"good"}), {IDNO}, 1},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        UnloadPlugin();
        if (c.before[0] != '\0') {
            OpenAsCurrentFile(c.before);
            TypeCommand("pass");
            if (c.releasedBehindTheHost) {
                ASSERT_TRUE(FreeLibrary(PluginModule()));
            }
        }
        const std::string script = WriteScript(c.script);
        StatusRecorder status;
        BoxWatch watch(status);
        BoxAnswerer boxes(c.answers);
        ControlRecorder control;
        double start = Milliseconds();
        OpenAsCurrentFile(script);
        double elapsed = Milliseconds() - start;

        ASSERT_EQ(watch.moments.size(), c.boxes) << DescribeBoxes(boxes.Seen());
        for (const BoxMoment& moment : watch.moments)
            EXPECT_EQ(moment.control, moment.host);
        ASSERT_FALSE(status.Texts().empty());
        EXPECT_EQ(ControlText(), status.Texts().back()) << "at the end";
        // One text per box, one at the end, and one per 50 ms of the run.
        EXPECT_LE(control.texts.size(), c.boxes + 2 + static_cast<size_t>(elapsed / 50))
            << status.Texts().size() << " texts from the host in " << elapsed << " ms";
    }
}

TEST_F(StatusHold, PluginThatReadsTheBarSeesTheLatestText)
{
    StatusRecorder status;
    OpenAsCurrentFile(WriteScript(ScriptOf(FixturePath("fx_status_reader.dll"), {"pass", "read", "length", "part"})));
    const Texts expected = {
        "A DLL is loaded.",
        "The Load handler is called.",
        CommandStatusText(1),
        CommandStatusText(2),
        "d2: read: " + CommandStatusText(2),
        CommandStatusText(3),
        "d3: length: " + std::to_string(CommandStatusText(3).size()),
        CommandStatusText(4),
        "d4: part: " + CommandStatusText(4),
    };
    EXPECT_EQ(status.Texts(), expected);
    EXPECT_EQ(ControlText(), expected.back());
}

TEST_F(StatusHold, TextThePluginSetsItselfIsNotOverwrittenByAnOlderOne)
{
    StatusRecorder status;
    OpenAsCurrentFile(WriteScript(ScriptOf(FixturePath("fx_status_reader.dll"), {"pass", "set Mine"})));
    EXPECT_EQ(status.Texts().back(), CommandStatusText(2));
    EXPECT_EQ(ControlText(), "Mine");
}

TEST_F(StatusHold, LongScriptShowsEachTextAfterAPause)
{
    StatusRecorder status;
    OpenAsCurrentFile(WriteScript(ScriptOf(FixturePath("fx_status_reader.dll"), {"pass", "sleep 60", "peek"})));
    EXPECT_EQ(status.Texts().back(), "d3: peek: " + CommandStatusText(3));
}

TEST_F(StatusHold, TypedCommandsReachTheBarAtOnce)
{
    OpenAsCurrentFile(FixturePath("fx_status_reader.dll"));
    StatusRecorder status;
    ControlRecorder control;
    TypeCommand("pass");
    EXPECT_EQ(ControlText(), CommandStatusText(1));
    TypeCommand("peek");
    EXPECT_EQ(ControlText(), "d2: peek: " + CommandStatusText(2));
    EXPECT_EQ(control.texts, status.Texts());
}

TEST(StatusHoldAtStart, LongStartupScriptShowsTheMainWindowWhileItRuns)
{
    const std::string folder = FolderForThisTest("status-hold-");
    const std::string script = folder + "start.kvs";
    WriteFileBytes(script,
                   ScriptOf(FixturePath("fx_status_reader.dll"), {"visible", "sleep 300", "sleep 300", "visible"}));
    ASSERT_NE(StartTestHost(script.c_str()), nullptr);
    EXPECT_EQ(StatusText(), "d4: visible: 1");
    CloseTestHost();
}

}  // namespace
