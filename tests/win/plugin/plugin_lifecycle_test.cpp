// Loading and unloading real fixture DLLs of both generations: which entry
// points are called, the status texts in order, the numbering, the title and
// the plug-in's right to refuse an unload.
#include <windows.h>

#include <gtest/gtest.h>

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

const std::string kLoaded = "A DLL is loaded.";
const std::string kLoadCalled = "The Load handler is called.";
const std::string kGroupRan = "The FunctionGroup_Graphics handler ran.";
const std::string kUnloadCalled = "The Unload handler is called.";
const std::string kNoDll = "No DLL is loaded.";
const std::string kNoEntries = "The DLL exports neither KalvosH_Load nor KalvosH_Command (nor the older "
                               "KalvosH_Start): typed lines will be dropped.";
const std::string kDropped = "The line is dropped: the DLL exports no KalvosH_Command.";

// SendMessageA returns once the window has dealt with the command; PumpMessages then handles
// whatever that left in the queue, so callers can check the result at once.
void Unload()
{
    SendMessageA(mainWindow, WM_COMMAND, IDM_UNLOAD, 0);
    PumpMessages();
}

bool InputEnabled() { return IsWindowEnabled(GetDlgItem(mainWindow, IDC_INPUT)) != FALSE; }

class PluginLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before and after each test, because a reply set by another test would add a
        // "d0:" text to the status lists compared here.
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        SetEnvironmentVariableA("KALVOS_FIXTURE_START_REPLY", nullptr);
        FolderForThisTest("plugin-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        CloseTestHost();
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        SetEnvironmentVariableA("KALVOS_FIXTURE_START_REPLY", nullptr);
    }
};

struct GenerationCase {
    const char* fixture;
    Texts loadStatus;
    Texts commandStatus;  // for the line "reply r"
    // "The Unload handler is called." is expected only from fixtures whose log shows an unload
    // call. The others go straight to "No DLL is loaded."
    Texts unloadStatus;
    // For fx_older.dll this runs Group, Start, Command, End: the function group comes before the
    // start entry. The 2 after "Command" matches the two words of "reply r", listed in brackets.
    const char* log;  // every call the fixture saw, load to unload
};

TEST_F(PluginLifecycle, EachGenerationGetsItsEntryPointsInOrder)
{
    const GenerationCase cases[] = {
        {"fx_current.dll",
         {kLoaded, kLoadCalled},
         {CommandStatusText(1), "d1: r"},
         {kUnloadCalled, kNoDll},
         "Load 0\nCommand 2 [reply] [r]\nUnload\n"},
        {"fx_older.dll",
         {kLoaded, kGroupRan, kLoadCalled},
         {CommandStatusText(1), "d1: r"},
         {kUnloadCalled, kNoDll},
         "Group\nStart 0\nCommand 2 [reply] [r]\nEnd\n"},
        // KalvosH_Load wins: KalvosH_Start is never called.
        {"fx_both.dll",
         {kLoaded, kLoadCalled},
         {CommandStatusText(1), "d1: r"},
         {kNoDll},
         "Load 0\nCommand 2 [reply] [r]\n"},
        // Nothing can take a typed line: the load says so, and so does each dropped line.
        {"fx_group_only.dll", {kLoaded, kGroupRan, kNoEntries}, {kDropped}, {kNoDll}, "Group\n"},
        {"fx_none.dll", {kLoaded, kNoEntries}, {kDropped}, {kNoDll}, ""},
        // The unload lookup does not depend on the generation that loaded.
        {"fx_load_end.dll",
         {kLoaded, kLoadCalled},
         {CommandStatusText(1), "d1: r"},
         {kUnloadCalled, kNoDll},
         "Load 0\nCommand 2 [reply] [r]\nEnd\n"},
        {"fx_no_command.dll", {kLoaded, kLoadCalled}, {kDropped}, {kNoDll}, "Load 0\n"},
    };
    BoxAnswerer boxes;
    for (const GenerationCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new log for each fixture, so the comparison at the end of the round covers its whole
        // life and nothing else.
        UseFixtureLog(MakeTestFolder("plugin-generation") + "log.txt");
        const std::string path = FixturePath(c.fixture);
        // Made before the load, or the first status texts would be missed.
        StatusRecorder status;

        OpenAsCurrentFile(path);
        EXPECT_EQ(status.Texts(), c.loadStatus);
        // Holds for the fixtures without a command entry as well: the input box opens with any
        // loaded DLL, and the status line is what tells that a typed line was dropped.
        EXPECT_TRUE(InputEnabled());
        EXPECT_EQ(WindowTitle(), "Kalvos - DLL=" + path);

        // Emptied between the steps, so each list shows what one step alone produced.
        status.Clear();
        TypeCommand("reply r");
        EXPECT_EQ(status.Texts(), c.commandStatus);

        status.Clear();
        Unload();
        EXPECT_EQ(status.Texts(), c.unloadStatus);
        EXPECT_FALSE(IsPluginLoaded());
        // Asked by full path, so a DLL of the same name from another folder would not be taken for
        // this one.
        EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the library was not released";
        EXPECT_FALSE(InputEnabled());
        EXPECT_EQ(WindowTitle(), "Kalvos");
        EXPECT_EQ(FixtureLog(), c.log);
    }
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

TEST_F(PluginLifecycle, LoadReplyHasNumberZeroAndCommandsCountFromOneAgainAfterEachLoad)
{
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", "ready");
    BoxAnswerer boxes;
    StatusRecorder status;
    // The second round opens the same file without unloading it, so it checks both the implied
    // unload and the restart of the numbering.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        status.Clear();
        OpenAsCurrentFile(FixturePath("fx_current.dll"));  // the second time, Reload unloads first
        // In the second round the two unload texts go in front, which gives: unload called, no
        // DLL, loaded, load called, "d0: ready".
        Texts expected = {kLoaded, kLoadCalled, "d0: ready"};
        if (load == 1)
            expected.insert(expected.begin(), {kUnloadCalled, kNoDll});
        EXPECT_EQ(status.Texts(), expected);
        EXPECT_EQ(CommandNumber(), 0);

        status.Clear();
        TypeCommand("reply one");
        TypeCommand("reply two");
        TypeCommand("quiet");
        // "quiet" gets no reply, so the third command adds its own status text and nothing after
        // it.
        EXPECT_EQ(status.Texts(),
                  (Texts{CommandStatusText(1), "d1: one", CommandStatusText(2), "d2: two", CommandStatusText(3)}));
        EXPECT_EQ(StatusText(), CommandStatusText(3));
        // After commands 1, 2 and 3 the number is already that of the next one, 4.
        EXPECT_EQ(CommandNumber(), 4);
    }
    Unload();
    EXPECT_EQ(CommandNumber(), 4) << "an unload leaves the number alone";

    // The older generation's start reply is numbered the same way.
    SetEnvironmentVariableA("KALVOS_FIXTURE_START_REPLY", "started");
    status.Clear();
    OpenAsCurrentFile(FixturePath("fx_older.dll"));
    EXPECT_EQ(status.Texts(), (Texts{kLoaded, kGroupRan, kLoadCalled, "d0: started"}));
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

TEST_F(PluginLifecycle, UnloadWithNothingLoadedShowsNothing)
{
    StatusRecorder status;
    // Having nothing to unload counts as success, so a caller that unloads before it goes on is
    // not stopped.
    EXPECT_EQ(UnloadPlugin(), 1);
    Unload();
    EXPECT_TRUE(status.Texts().empty());
    EXPECT_EQ(StatusText(), kNoDll);
}

TEST_F(PluginLifecycle, PluginTitleShowsWhileLoadedAndReservedWordsSurviveTheUnload)
{
    // Cleared first, so the value found after the unload can only have been written during this
    // load.
    CurrentPluginBlock()->reserved1 = 0;
    const std::string path = FixturePath("fx_title.dll");
    OpenAsCurrentFile(path);
    EXPECT_EQ(WindowTitle(), "Kalvos - Fixture Title - DLL=" + path);
    // Checked before the text comparison, and again as null after the unload: the block outlives
    // the plug-in, so a title left in it could point into a library that is gone.
    ASSERT_NE(CurrentPluginBlock()->title, nullptr);
    EXPECT_STREQ(CurrentPluginBlock()->title, "Fixture Title");

    Unload();
    EXPECT_EQ(CurrentPluginBlock()->title, nullptr);
    EXPECT_EQ(CurrentPluginBlock()->reserved1, 0x11111111u) << "the host never clears the reserved words";
    EXPECT_EQ(WindowTitle(), "Kalvos");

    // A plug-in without a title of its own leaves the title plain.
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    EXPECT_EQ(WindowTitle(), "Kalvos - DLL=" + FixturePath("fx_current.dll"));
    // The host leaves this word alone, so the test puts it back itself for whatever runs next in
    // the process.
    CurrentPluginBlock()->reserved1 = 0;
}

TEST_F(PluginLifecycle, ServicesCalledInsideTheLoadEntryTakeEffect)
{
    OpenAsCurrentFile(FixturePath("fx_services_at_load.dll"));
    // The plug-in made these changes from inside its load entry, so they also show that the rest
    // of the load does not undo them. IsWindowVisible needs the parent window to be visible too.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(mainWindow, IDC_CONSOLE)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(mainWindow, IDC_OUTPUT)));
    EXPECT_NE(ControlText(IDC_CONSOLE).find("Loaded at start."), std::string::npos) << ControlText(IDC_CONSOLE);
    Unload();
    EXPECT_EQ(ControlText(IDC_CONSOLE), "") << "the unload empties the console";
}

TEST_F(PluginLifecycle, FailedReleaseLetsTheUserStopOrIgnore)
{
    const std::string warning = "The present DLL failed to be unloaded. Do you mind ? Yes=Stop, No=Ignore";
    // This fixture has no entry points, so the host calls nothing in it after the library has been
    // taken away below.
    const std::string path = FixturePath("fx_none.dll");
    OpenAsCurrentFile(path);
    // Releasing the library behind the host's back makes the host's own release fail.
    ASSERT_TRUE(FreeLibrary(PluginModule()));
    const std::string title = WindowTitle();
    // The answers are used in order: Yes for the first unload, No for the second.
    BoxAnswerer boxes({IDYES, IDNO});

    Unload();  // Yes: stop, everything stays as it was
    // After Yes the host still counts the plug-in as loaded although its release failed, which is
    // why the second unload below meets the same failure and asks again.
    EXPECT_TRUE(IsPluginLoaded());
    EXPECT_TRUE(InputEnabled());
    EXPECT_EQ(WindowTitle(), title);

    Unload();  // No: ignore, the host resets as after a release
    EXPECT_FALSE(IsPluginLoaded());
    EXPECT_FALSE(InputEnabled());
    EXPECT_EQ(WindowTitle(), "Kalvos");
    EXPECT_EQ(StatusText(), kNoDll);

    ASSERT_EQ(boxes.Seen().size(), 2u) << DescribeBoxes(boxes.Seen());
    for (const SeenBox& box : boxes.Seen()) {
        EXPECT_EQ(box.caption, "Kalvos Warning");
        EXPECT_EQ(box.text, warning);
    }
}

struct RefusalCase {
    const char* fixture;
    Texts refusalStatus;  // what an unload request shows while the plug-in refuses
    const char* refusalLog;
};

TEST_F(PluginLifecycle, RefusedUnloadKeepsThePluginTheWindowAndTheInputBox)
{
    const RefusalCase cases[] = {
        {"fx_current.dll", {kUnloadCalled, "d2: Still busy."}, "Unload\n"},
        {"fx_older.dll", {kUnloadCalled}, "End\n"},
        {"fx_load_end.dll", {kUnloadCalled}, "End\n"},
    };
    const std::string folder = MakeTestFolder("plugin-refusal");
    const std::string script = folder + "other.kvs";
    WriteFileBytes(script, FixturePath("fx_none.dll") + "\r\nKalvos Script Commands\r\nquiet\r\n");
    BoxAnswerer boxes;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = FixturePath(c.fixture);
        OpenAsCurrentFile(path);
        TypeCommand("refuse");
        UseFixtureLog(folder + "log.txt");
        const std::string title = WindowTitle();
        StatusRecorder status;

        // The Unload menu, the close request, Reload of a library and of a
        // script each ask the plug-in, and each gets the same refusal.
        Unload();
        EXPECT_EQ(status.Texts(), c.refusalStatus) << "Unload menu";
        SendMessageA(mainWindow, WM_CLOSE, 0, 0);
        PumpMessages();
        ASSERT_NE(mainWindow, nullptr) << "the window closed over a refusing plug-in";
        OpenAsCurrentFile(FixturePath("fx_none.dll"));
        OpenAsCurrentFile(script);
        Texts four;
        for (int i = 0; i < 4; ++i)
            four.insert(four.end(), c.refusalStatus.begin(), c.refusalStatus.end());
        EXPECT_EQ(status.Texts(), four);
        EXPECT_EQ(FixtureLog(), std::string(c.refusalLog) + c.refusalLog + c.refusalLog + c.refusalLog);
        EXPECT_EQ(StatusText(), c.refusalStatus.back());
        EXPECT_TRUE(IsMappedFrom(PluginModule(), path)) << SessionPluginPath();
        EXPECT_EQ(lstrcmpiA(SessionPluginPath(), path.c_str()), 0) << SessionPluginPath();
        EXPECT_TRUE(InputEnabled());
        EXPECT_EQ(WindowTitle(), title);

        TypeCommand("agree");
        Unload();
        EXPECT_FALSE(IsPluginLoaded());
    }

    // Once the plug-in agrees, the close request goes through.
    OpenAsCurrentFile(FixturePath("fx_current.dll"));
    TypeCommand("refuse");
    TypeCommand("agree");
    SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_FALSE(IsPluginLoaded());
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

}  // namespace
