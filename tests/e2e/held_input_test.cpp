// Input that reaches the real program while a plug-in's call runs: hot key
// presses queued behind a long command, a close request behind a Reload.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kReloadCommand = 3101;
constexpr int kHotKeyCommand = 3201;
constexpr int kAboutCommand = 3401;
constexpr int kHotKeyControlId = 7100;

// A combination no other test program holds: Ctrl+Alt+F9.
constexpr BYTE kHotKeyVk = VK_F9;
constexpr WORD kHotKey = MAKEWORD(kHotKeyVk, HOTKEYF_CONTROL | HOTKEYF_ALT);

// The worked example's settings and placement, with the hot key above.
std::string ConfWithHotKey(WORD hotKey)
{
    static const char head[] = "\x01\0\0\0%m\0notepad.exe\0\x01\0\0\0C:\\WINDOWS\\\0\x01\0\0\0";
    std::string conf(head, sizeof head - 1);
    for (int value : {100, 80, 420, 360})
        for (int shift = 0; shift < 32; shift += 8)
            conf += static_cast<char>((value >> shift) & 0xFF);
    conf += static_cast<char>(LOBYTE(hotKey));
    conf += static_cast<char>(HIBYTE(hotKey));
    return conf;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Waits until the fixture's log holds part; returns the log as it is then.
std::string WaitForLog(const std::string& log, const std::string& part, DWORD timeoutMs = 20000)
{
    std::string text;
    WaitUntil([&] { return (text = ReadFileBytes(log)).find(part) != std::string::npos; }, timeoutMs);
    return text;
}

void PressHotKey(int times)
{
    for (int i = 0; i < times; ++i)
        PressCtrlAlt(kHotKeyVk);
}

const std::string kOneLoad = "Load 0\nCommand 1 [quiet]\n";

// A program folder with the fixture plug-in, a script that loads it and a
// conf with the test's own hot key; the fixture logs to log.txt there.
class HeldInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = CopyProgramFolder(("held-" + name).c_str(), {"intro.kvs"});
        log = folder + "log.txt";
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());
        CopyFileA(FixturePath("fx_current.dll").c_str(), (folder + "fx_current.dll").c_str(), FALSE);
        script = folder + "fixture.kvs";
        WriteFileBytes(script, "fx_current.dll\r\nKalvos Script Commands\r\nquiet\r\n");
        WriteFileBytes(folder + "conf", ConfWithHotKey(kHotKey));
        release = CreateEventA(nullptr, TRUE, FALSE, ("kalvos-held-" + name).c_str());
        waitLine = "wait kalvos-held-" + name;
        kalvos = StartKalvos(folder, "\"" + script + "\"");
    }
    void TearDown() override
    {
        SetEvent(release);
        CloseHandle(release);
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", nullptr);
    }

    // Types the line that makes the plug-in wait, and waits until it does.
    void StartLongCommand()
    {
        TypeLine(kalvos.mainWindow, waitLine.c_str());
        WaitForLog(log, "[" + waitLine.substr(5) + "]");
    }

    // Reloads asked for by press while a long command runs, then a typed
    // line: the log once that line has reached the plug-in.
    std::string LogAfterReloadsDuringALongCommand(void (*press)(HWND mainWindow))
    {
        StartLongCommand();
        press(kalvos.mainWindow);
        SetEvent(release);
        // After the Reload, the line goes behind every Reload the presses posted.
        WaitForLog(log, "Unload\n" + kOneLoad);
        SetWindowTextA(GetDlgItem(kalvos.mainWindow, 21), "reply settled");
        PostMessageA(kalvos.mainWindow, WM_COMMAND, IDOK, 0);
        return WaitForLog(log, "[reply] [settled]");
    }

    std::string folder, log, script, waitLine;
    HANDLE release = nullptr;
    KalvosProcess kalvos = {};
};

TEST_F(HeldInput, HotKeyPressesDuringALongCommandAreOneReload)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    const std::string seen = LogAfterReloadsDuringALongCommand([](HWND) { PressHotKey(20); });
    EXPECT_EQ(Count(seen, "Load 0"), 2u) << seen;
    EXPECT_EQ(Count(seen, "Unload"), 1u) << seen;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// File > Reload chosen again and again from the menu while a command runs.
TEST_F(HeldInput, ReloadMenuChoicesDuringALongCommandAreOneReload)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    const std::string seen = LogAfterReloadsDuringALongCommand([](HWND mainWindow) {
        for (int i = 0; i < 10; ++i)
            PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(kReloadCommand, 0), 0);
    });
    EXPECT_EQ(Count(seen, "Load 0"), 2u) << seen;
    EXPECT_EQ(Count(seen, "Unload"), 1u) << seen;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// F5, File > Reload's key, pressed again and again while a command runs.
TEST_F(HeldInput, ReloadKeyPressesDuringALongCommandAreOneReload)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    SetForegroundWindow(kalvos.mainWindow);
    StartLongCommand();
    // Ten presses of F5, then Escape: the keys wait in their order, and
    // Escape, which empties the input box, shows when those before it are done.
    for (WORD key : {VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_F5, VK_ESCAPE}) {
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = inputs[1].ki.wVk = key;
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
    SetEvent(release);
    HWND input = GetDlgItem(kalvos.mainWindow, 21);
    WaitUntil([input] { return WindowText(input).empty(); });
    ASSERT_EQ(WindowText(input), "");
    const std::string seen = ReadFileBytes(log);
    EXPECT_EQ(Count(seen, "Load 0"), 2u) << seen;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST_F(HeldInput, CloseRequestDoesNotWaitBehindAQueuedReload)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    StartLongCommand();
    PressHotKey(5);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);  // File > Reload
    PostMessageA(kalvos.mainWindow, WM_CLOSE, 0, 0);
    SetEvent(release);
    ASSERT_EQ(WaitForSingleObject(kalvos.info.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ReadFileBytes(log), kOneLoad + "Command 2 [wait] [" + waitLine.substr(5) + "]\nWait over\nUnload\n")
        << "closed without a Reload first";
    kalvos.mainWindow = nullptr;
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// The plug-in's own box leaves the main window usable: a line typed and sent
// then waits until the call that shows the box has returned.
TEST_F(HeldInput, EnterDuringAPluginsOwnBoxSendsAfterTheCallReturns)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    TypeLine(kalvos.mainWindow, "box");
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Fixture");
    // Typed, then the Enter button clicked, as the box leaves the window usable.
    SetWindowTextA(GetDlgItem(kalvos.mainWindow, 21), "reply inner");
    PostMessageA(GetDlgItem(kalvos.mainWindow, IDOK), BM_CLICK, 0, 0);
    PressButton(box, IDOK);
    const std::string seen = WaitForLog(log, "[reply] [inner]");
    EXPECT_EQ(seen, kOneLoad + "Command 1 [box]\nBox closed\nCommand 2 [reply] [inner]\n");
    EXPECT_EQ(WaitForStatus(kalvos.mainWindow, "d3: inner"), "d3: inner") << "the reply has its own number";
    // Up recalls the held line: it has its history entry.
    HWND input = GetDlgItem(kalvos.mainWindow, 21);
    SetWindowTextA(input, "");
    PostMessageA(input, WM_KEYDOWN, VK_UP, 1);
    WaitUntil([input] { return WindowText(input) == "reply inner"; });
    EXPECT_EQ(WindowText(input), "reply inner");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

HWND FocusOf(const KalvosProcess& kalvos)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(kalvos.info.dwThreadId, &info);
    return info.hwndFocus;
}

// In the Hot Key dialog the user presses the key to choose it: the key box
// takes the present hot key, which reloads nothing while the dialog is open.
TEST_F(HeldInput, HotKeyDialogTakesThePresentHotKeyAsItsChoice)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kHotKeyCommand, 0);
    HWND dialog = WaitForDialog(kalvos);
    ASSERT_NE(dialog, nullptr);
    SendDlgItemMessageA(dialog, kHotKeyControlId, HKM_SETHOTKEY, 0, 0);
    SetForegroundWindow(dialog);
    PressHotKey(1);
    WORD shown = 0;
    WaitUntil([&] { return (shown = LOWORD(SendDlgItemMessageA(dialog, kHotKeyControlId, HKM_GETHOTKEY, 0, 0))) == kHotKey; });
    EXPECT_EQ(shown, kHotKey) << "the key box received the key";
    PressButton(dialog, IDCANCEL);
    ASSERT_TRUE(WaitUntilGone(dialog));
    EXPECT_EQ(ReadFileBytes(log), kOneLoad) << "no Reload while the dialog was open";

    // Cancelled, the key is registered again as before.
    SetForegroundWindow(kalvos.mainWindow);
    PressHotKey(1);
    EXPECT_EQ(WaitForLog(log, "Unload\n" + kOneLoad), kOneLoad + "Unload\n" + kOneLoad);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// A Reload that reaches the main window while its About box is open waits
// until the box is closed.
TEST_F(HeldInput, ReloadDuringTheAboutBoxWaitsUntilItCloses)
{
    ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
    ASSERT_EQ(WaitForLog(log, kOneLoad), kOneLoad);
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kAboutCommand, 0);
    HWND dialog = WaitForDialog(kalvos);
    ASSERT_NE(dialog, nullptr);
    HWND focus = nullptr;
    WaitUntil([&] { return (focus = FocusOf(kalvos)) != nullptr; });
    PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
    // The focus moves once the box's loop has taken the Reload queued before.
    PostMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
    WaitUntil([&] { return FocusOf(kalvos) != focus; });
    ASSERT_NE(FocusOf(kalvos), focus);
    EXPECT_EQ(ReadFileBytes(log), kOneLoad) << "no Reload inside the About box";
    PressButton(dialog, IDOK);
    EXPECT_EQ(WaitForLog(log, "Unload\n" + kOneLoad), kOneLoad + "Unload\n" + kOneLoad);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
