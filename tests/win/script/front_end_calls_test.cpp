// What the host asks of a front end without a window, slot by slot and with
// the arguments, on the paths a user takes: opening a DLL, a command that
// writes the console, a script and the unload.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/base/resource_text.h"
#include "host/plugin/plugin_host.h"
#include "host/script/current_file.h"
#include "host/script/script_runner.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/recorded_calls.h"
#include "tests/win/support/recording_front_end.h"

namespace {

// Runs a plug-in through its life with a RecordingFrontEnd standing where a window would be, and
// compares the ordered calls it records with a written sequence. A HostPath pairs an action with
// the calls it must cause. The rows share one host and run in table order: the first loads the
// DLL, the second sends it a command, the third replaces it through a script and the last unloads
// it. Moving or removing a row therefore changes what the later ones see.
struct HostPath {
    const char* name;
    std::function<void()> take;
    RecordedCalls expected;
};

void OpenFile(const std::string& path)
{
    ASSERT_EQ(SetCurrentPath(path.c_str()), 1);
    OpenCurrentFile(0);
}

void Send(const char* command)
{
    // SendCommand takes a writable buffer, so the literal is copied into a string first.
    std::string line = command;
    EXPECT_EQ(SendCommand(line.data()), 1);
}

class FrontEndCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppInstance(GetModuleHandleA(nullptr));
        folder = FolderForThisTest("front-end-calls-");
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", "ready");
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        // The last row has already unloaded the plug-in on a passing run; this covers a run that
        // stopped earlier.
        if (IsPluginLoaded())
            UnloadPlugin();
    }
    std::string folder;
};

TEST_F(FrontEndCalls, EachPathAsksItsSequence)
{
    const std::string dll = FixturePath("fx_current.dll");
    const std::string script = folder + "lines.kvs";
    WriteFileBytes(script, dll + "\r\nKalvos Script Commands\r\nconsole 1 scripted\r\n");
    const RecordedCalls load = FixtureLoadCalls();
    const RecordedCalls unload = FixtureUnloadCalls();
    // The number is 1 in both uses, because the script row loads the DLL afresh before its line
    // runs and the count starts again.
    auto consoleCommand = [](const std::string& text) {
        return RecordedCalls{
            "call: KalvosH_Command console 1 " + text,
            "numbered status: Kalvos Input 1: The Command handler is called.",
            "console 1: " + text,
            "command ended",
        };
    };
    const HostPath paths[] = {
        {"opening a DLL", [&] { OpenFile(dll); }, Joined({load, {"title: 1 " + dll + " dll", "run ended"}})},
        {"a command that writes the console",
         [] { Send("console 1 hello"); },
         Joined({consoleCommand("hello"), {"run ended"}})},
        {"a script that replaces the DLL",
         [&] { OpenFile(script); },
         Joined({{"hold: 1"},
                 unload,
                 load,
                 {"title: 1 " + script + " script"},
                 consoleCommand("scripted"),
                 {"hold: 0", "run ended"}})},
        {"the unload", [] { EXPECT_EQ(UnloadPlugin(), 1); }, Joined({unload, {"run ended"}})},
    };
    RecordingFrontEnd frontEnd;
    for (const HostPath& path : paths) {
        SCOPED_TRACE(path.name);
        // Drops the calls of the row before, so that a row is compared with its own calls alone.
        frontEnd.calls.clear();
        path.take();
        EXPECT_EQ(frontEnd.calls, path.expected) << "seen:\n" << DescribeCalls(frontEnd.calls);
    }
}

}  // namespace
