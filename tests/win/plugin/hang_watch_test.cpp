// A call that still takes messages is no hang: a plug-in's own box, up
// longer than the hang limit, brings no question of the watch. The watch
// probes the calling thread with a sent message each time the limit has
// passed; while it asks, it sends none, so a second probe during the box
// proves that it did not ask about the first period.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/settings/conf_format.h"
#include "host/settings/conf_tail.h"
#include "tests/support/conf_worked_example.h"
#include "tests/win/support/host_session.h"

namespace {

WNDPROC probeProcedure;
int probes;
bool pluginBoxSeen;

LRESULT CALLBACK CountProbes(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NULL)
        ++probes;
    return CallWindowProcA(probeProcedure, window, message, wParam, lParam);
}

BOOL CALLBACK ClosePluginBox(HWND window, LPARAM)
{
    char caption[32] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (strcmp(caption, "fx_hang") == 0) {
        pluginBoxSeen = true;
        PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

BOOL CALLBACK NoteHangBox(HWND window, LPARAM found)
{
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (strcmp(caption, "Kalvos Plug-in Not Responding") == 0 && IsWindowVisible(window))
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

bool hangBoxSeen;

// Runs inside the plug-in's box: closes it after the second probe, or at
// once when the watch asks after all.
void CALLBACK AnswerAfterTwoProbes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumWindows(NoteHangBox, reinterpret_cast<LPARAM>(&hangBoxSeen));
    if (probes >= 2 || hangBoxSeen)
        EnumThreadWindows(GetCurrentThreadId(), ClosePluginBox, 0);
}

TEST(HangWatch, APluginsOwnBoxUpLongerThanTheLimitIsNoHang)
{
    const std::string folder = FolderForThisTest("hang-");
    HostSettings settings = ExampleSettings();
    settings.hangLimitSeconds = 1;
    std::vector<unsigned char> conf;
    AppendConfFields(conf, settings, examplePlacement);
    AppendConfTail(conf, RecentFiles{}, settings);
    WriteFileBytes(folder + "conf", std::string(conf.begin(), conf.end()));
    ASSERT_NE(StartTestHostWithConf("Z:\\no\\such\\file.kvs", folder + "conf"), nullptr);
    // The watch's probe: this thread's message-only window (other programs
    // have theirs).
    HWND probe = nullptr;
    do
        probe = FindWindowExA(HWND_MESSAGE, probe, "Static", nullptr);
    while (probe != nullptr && GetWindowThreadProcessId(probe, nullptr) != GetCurrentThreadId());
    ASSERT_NE(probe, nullptr);
    probeProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(probe, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountProbes)));

    OpenAsCurrentFile(FixturePath("fx_hang.dll"));
    ASSERT_TRUE(IsPluginLoaded());
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerAfterTwoProbes);
    TypeCommand("box");
    KillTimer(nullptr, timer);
    EXPECT_TRUE(pluginBoxSeen);
    EXPECT_FALSE(hangBoxSeen);
    EXPECT_GE(probes, 2);
    EXPECT_EQ(StatusText(), "d1: box closed");
    EXPECT_TRUE(IsPluginLoaded());
    SetWindowLongPtrA(probe, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(probeProcedure));
    CloseTestHost();
}

}  // namespace
