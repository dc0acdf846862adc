// What the host asks of a front end without a window, slot by slot and with
// the arguments, on the paths a user takes: opening a DLL, a command that
// writes the console, a script and the unload.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/base/resource_text.h"
#include "host/plugin/plugin_host.h"
#include "host/script/current_file.h"
#include "host/script/script_runner.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/recording_front_end.h"

namespace {

using Calls = std::vector<std::string>;

struct HostPath {
    const char* name;
    std::function<void()> take;
    Calls expected;
};

std::string Lines(const Calls& calls)
{
    std::string all;
    for (const std::string& call : calls)
        all += "  \"" + call + "\",\n";
    return all;
}

void OpenFile(const std::string& path)
{
    ASSERT_EQ(SetCurrentPath(path.c_str()), 1);
    OpenCurrentFile(0);
}

void Send(const char* command)
{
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
    // Inside a script these come without the "run ended" of each outermost run.
    const Calls load = {
        "call: DllMain",
        "status: A DLL is loaded.",
        "status: The Load handler is called.",
        "call: KalvosH_Load",
        "numbered reply: d0: ready",
        "input: 1",
        "session: 1",
    };
    const Calls unload = {
        "status: The Unload handler is called.",
        "call: KalvosH_Unload",
        "call: DllMain",
        "unlock",
        "refresh: all",
        "console cleared",
        "input: 0",
        "session: 0",
        "title: 0",
    };
    auto consoleCommand = [](const std::string& text) {
        return Calls{
            "call: KalvosH_Command console 1 " + text,
            "numbered status: Kalvos Input 1: The Command handler is called.",
            "console 1: " + text,
            "command ended",
        };
    };
    auto joined = [](std::initializer_list<Calls> parts) {
        Calls all;
        for (const Calls& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const HostPath paths[] = {
        {"opening a DLL", [&] { OpenFile(dll); }, joined({load, {"title: 1 " + dll + " dll", "run ended"}})},
        {"a command that writes the console",
         [] { Send("console 1 hello"); },
         joined({consoleCommand("hello"), {"run ended"}})},
        {"a script that replaces the DLL",
         [&] { OpenFile(script); },
         joined({{"hold: 1"},
                 unload,
                 load,
                 {"title: 1 " + script + " script"},
                 consoleCommand("scripted"),
                 {"hold: 0", "run ended"}})},
        {"the unload", [] { EXPECT_EQ(UnloadPlugin(), 1); }, joined({unload, {"run ended"}})},
    };
    RecordingFrontEnd frontEnd;
    for (const HostPath& path : paths) {
        SCOPED_TRACE(path.name);
        frontEnd.calls.clear();
        path.take();
        EXPECT_EQ(frontEnd.calls, path.expected) << "seen:\n" << Lines(frontEnd.calls);
    }
}

}  // namespace
