// Another program's window whose thread is busy and answers no messages must
// not hold the host up. A repaint of every window on the desktop (what a null
// window handed to InvalidateRect asks for) waits for that window, so on a
// regression these tests do not end.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/base/resource_text.h"
#include "host/plugin/plugin_host.h"
#include "host/services/canvas.h"
#include "host/services/object_table.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/recording_front_end.h"

namespace {

// A visible top-level window on a thread of its own that, once it is shown,
// waits without answering messages until the test is done with it.
class StalledWindow {
public:
    StalledWindow()
    {
        thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(shown, INFINITE);
    }
    ~StalledWindow()
    {
        SetEvent(release);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(shown);
        CloseHandle(release);
    }
    StalledWindow(const StalledWindow&) = delete;
    StalledWindow& operator=(const StalledWindow&) = delete;

private:
    static DWORD WINAPI Run(void* parameter)
    {
        auto* busy = static_cast<StalledWindow*>(parameter);
        HWND window = CreateWindowExA(0, "STATIC", "busy", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        UpdateWindow(window);
        SetEvent(busy->shown);
        WaitForSingleObject(busy->release, INFINITE);
        DestroyWindow(window);
        return 0;
    }

    HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
};

TEST(BusyWindow, HostStartsLoadsAndUnloadsBesideIt)
{
    StalledWindow busy;
    ASSERT_NE(StartTestHost(""), nullptr);
    ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
    EXPECT_EQ(UnloadPlugin(), 1);
    CloseTestHost();
}

TEST(BusyWindow, WithoutAWindowUnloadAndCanvasRefreshMarkNothing)
{
    SetAppInstance(GetModuleHandleA(nullptr));
    FolderForThisTest("busy-window-");
    RecordingFrontEnd frontEnd;
    StalledWindow busy;
    ASSERT_EQ(LoadPlugin(FixturePath("fx_current.dll").c_str(), 0), 1);
    CanvasBitmap* canvas = CreateCanvasBitmap(40, 30);
    ASSERT_NE(canvas, nullptr);
    SelectCanvas(canvas, 0);
    EXPECT_EQ(RefreshCanvasRect(nullptr, -1), 0) << "no output window to mark";
    SelectCanvas(nullptr, 0);
    DeleteCanvasBitmap(canvas);
    EXPECT_EQ(UnloadPlugin(), 1);
}

}  // namespace
