// The settings of the real program across a restart: a moved and resized
// window and a hot key chosen in its dialog come back at the next start, and
// the chosen key, pressed from this other program, reloads the current file.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/e2e/support/kalvos_process.h"

namespace {

constexpr int kHotKeyControlId = 7100;
constexpr int kHotKeyCommand = 3201;

// A combination no other test program holds.
const WORD ctrlAltF11 = MAKEWORD(VK_F11, HOTKEYF_CONTROL | HOTKEYF_ALT);

// The hot key dialog: what it shows, then optionally a new key and OK.
WORD WorkHotKeyDialog(const KalvosProcess& kalvos, WORD newKey)
{
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kHotKeyCommand, 0);
    HWND dialog = WaitForDialog(kalvos);
    if (dialog == nullptr)
        return 0xFFFF;
    WORD shown = LOWORD(SendDlgItemMessageA(dialog, kHotKeyControlId, HKM_GETHOTKEY, 0, 0));
    if (newKey != 0) {
        SendDlgItemMessageA(dialog, kHotKeyControlId, HKM_SETHOTKEY, newKey, 0);
        PressButton(dialog, IDOK);
    } else {
        PressButton(dialog, IDCANCEL);
    }
    WaitUntilGone(dialog);
    return shown;
}

std::int32_t Int32At(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
}

// Where the placement starts: after an integer, two texts, an integer, a
// text and an integer. Later fields may follow the hot key.
std::size_t PlacementOffset(const std::string& conf)
{
    std::size_t at = 4;
    for (int field = 0; field < 3 && at < conf.size(); ++field) {
        at = conf.find('\0', at);
        if (at == std::string::npos)
            return conf.size();
        at += field == 1 ? 5 : 1;
    }
    return at + 4;
}

TEST(E2ESettings, MovedWindowAndChosenHotKeySurviveARestart)
{
    std::string folder = CopyProgramFolder("settings-restart", {"intro.kvs"});
    std::string script = folder + "reload.kvs";
    WriteFileBytes(script, folder + "debug.dll\r\nKalvos Script Commands\r\nbad\r\n");
    KalvosProcess kalvos = StartKalvos(folder, "\"" + script + "\"");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(GetFileAttributesA((folder + "conf").c_str()), INVALID_FILE_ATTRIBUTES) << "no conf before the close";
    MoveWindow(kalvos.mainWindow, 160, 110, 470, 390, TRUE);
    EXPECT_EQ(WorkHotKeyDialog(kalvos, ctrlAltF11), 0x0652) << "the default shows first";
    EXPECT_EQ(CloseAndWait(kalvos), 0u);

    std::string conf = ReadFileBytes(folder + "conf");
    const std::size_t placement = PlacementOffset(conf);
    ASSERT_LE(placement + 18, conf.size());
    EXPECT_EQ(Int32At(conf, placement), 160);
    EXPECT_EQ(Int32At(conf, placement + 4), 110);
    EXPECT_EQ(Int32At(conf, placement + 8), 470);
    EXPECT_EQ(Int32At(conf, placement + 12), 390);
    EXPECT_EQ(static_cast<unsigned char>(conf[placement + 16]) | static_cast<unsigned char>(conf[placement + 17]) << 8,
              ctrlAltF11);

    kalvos = StartKalvos(folder, "\"" + script + "\"");
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    RECT rect = {};
    GetWindowRect(kalvos.mainWindow, &rect);
    EXPECT_EQ(rect.left, 160);
    EXPECT_EQ(rect.top, 110);
    EXPECT_EQ(rect.right - rect.left, 470);
    EXPECT_EQ(rect.bottom - rect.top, 390);
    EXPECT_EQ(WorkHotKeyDialog(kalvos, 0), ctrlAltF11);

    // With the script gone, the reload that the key starts reports it.
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d1: Not ready!"), "d1: Not ready!");
    DeleteFileA(script.c_str());
    // The keys that are no hot key go to the front window: keep them from
    // other test programs on this display.
    SetForegroundWindow(kalvos.mainWindow);
    PressCtrlAlt(VK_F11);
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr) << "the hot key reloads the current file";
    EXPECT_EQ(BoxText(box), "The script file failed to be opened.\r\n\r\nFile: " + script);
    PressButton(box, IDOK);
    WaitUntilGone(box);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// A conf cut inside its placement: the message shows before the window, which
// opens where the template puts it.
TEST(E2ESettings, CutConfShowsTheMessageAndStartsWithTheDefaults)
{
    std::string folder = CopyProgramFolder("settings-cut", {"intro.kvs"});
    WriteFileBytes(folder + "conf", std::string("\x01\x00\x00\x00%m\0notepad.exe\0\x01\x00\x00\x00C:\\", 26));
    KalvosProcess kalvos = StartKalvos(folder, "");
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Kalvos Error");
    EXPECT_EQ(BoxText(box), "The default configuration will be used, \r\nbecause the configuration file is corrupted.");
    PressButton(box, IDOK);
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    EXPECT_EQ(WorkHotKeyDialog(kalvos, 0), 0x0652);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
