// A box that a start-up script shows appears over the main window, which is
// shown first, not over an empty screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/window_search.h"

namespace {

struct StartupBoxCase {
    const char* name;
    const char* scriptLines;  // after the DLL line and the break line
    const char* caption;
    int button;  // the answer that lets the script go on
};

void PrintTo(const StartupBoxCase& c, std::ostream* out) { *out << c.name; }

class StartupBox : public ::testing::TestWithParam<StartupBoxCase> {};

TEST_P(StartupBox, ShowsTheMainWindowFirst)
{
    const StartupBoxCase& c = GetParam();
    std::string folder = CopyProgramFolder(("startup-box-" + std::string(c.name)).c_str(), {"intro.kvs"});
    CopyFileA(FixturePath("fx_current.dll").c_str(), (folder + "fx_current.dll").c_str(), FALSE);
    WriteFileBytes(folder + "intro.kvs", std::string("fx_current.dll\r\nKalvos Script Commands\r\n") + c.scriptLines);
    KalvosProcess kalvos = StartKalvos(folder, "");
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), c.caption);
    HWND window = FindProcessWindow(kalvos.info.dwProcessId, "IconDialog");
    EXPECT_NE(window, nullptr) << "the main window is visible behind the box";
    PressButton(box, c.button);
    kalvos.mainWindow = WaitForMainWindow(kalvos);
    ASSERT_NE(kalvos.mainWindow, nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

INSTANTIATE_TEST_SUITE_P(E2E, StartupBox,
                         ::testing::Values(StartupBoxCase{"plugin_box", "box\r\n", "Fixture", IDOK},
                                           StartupBoxCase{"pause_box", "pause - Paused Stop?\r\nquiet\r\n", "Paused",
                                                          IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
