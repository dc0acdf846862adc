#include "host/shell/console_window.h"

#include <string>

#include "host/base/base_link.h"
#include "host/services/console.h"
#include "host/shell/view_menu.h"

namespace {

// No message loop runs during a long call, so sooner than this the text is
// not seen.
constexpr DWORD kFlushMs = 50;
// A write re-measures the whole control; waiting this many times as long as
// the last write took keeps the repeated measuring a small share of a run.
constexpr DWORD kFlushCostShare = 4;
// Posted to the console when text is first held: handled once the message
// loop runs again, should nothing have asked for the text before.
constexpr UINT kFlushMessage = WM_APP + 51;
// Posted when held lines found no memory in the control: the box is shown
// from the message loop, never from inside the hook or paint that flushed.
constexpr UINT kMemoryShortMessage = WM_APP + 52;

struct ConsoleHold {
    bool pending;         // lines are held that the control does not have yet
    bool flushing;        // the control is being given the held lines
    bool controlHasText;  // the control held text when the hold began
    std::string lines;    // the held lines joined by CR LF; keeps its room
    DWORD since;          // tick count when the first held line came
    DWORD lastCost;       // milliseconds the last write to the control took
    HHOOK windowWatch;    // sees every window this thread creates
};

HWND console;
WNDPROC consolePrevious;
ConsoleHold hold;

// Lines are held only for our base library's writer, whose mode 1 appends a
// line as the hold joins them; another writer's modes are its own, so it gets
// each write at once and its result goes back unchanged.
bool HoldsLines()
{
    const BaseLibrary* base = HostBaseLibrary();
    return base != nullptr && base->ours && base->table != nullptr && base->table[kBaseSlotWriteEditText] != nullptr;
}

int WriteThroughBase(int mode, const char* text)
{
    return BaseWriteEditText(HostBaseLibrary(), GetParent(console), GetDlgCtrlID(console), mode, text);
}

void StopWatching()
{
    if (hold.windowWatch != nullptr)
        UnhookWindowsHookEx(hold.windowWatch);
    hold.windowWatch = nullptr;
}

// Boxes, dialogs and other top-level windows open over the latest text.
LRESULT CALLBACK WatchNewWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && !(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD))
        FlushConsoleWindow();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Lines of the console's font that fit its client area.
int PageLines(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    const int lines = metrics.tmHeight > 0 ? client.bottom / metrics.tmHeight : 1;
    return lines > 1 ? lines - 1 : 1;
}

// The scroll bar's line and page steps as line scrolls: the platform's own
// handling of them measures the whole text, which in a long console takes
// longer than a key may.
int ScrollBarLines(HWND window, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return -1;
    case SB_LINEDOWN:
        return 1;
    case SB_PAGEUP:
        return -PageLines(window);
    case SB_PAGEDOWN:
        return PageLines(window);
    }
    return 0;
}

LRESULT CALLBACK ConsoleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kFlushMessage) {
        FlushConsoleWindow();
        return 0;
    }
    if (message == kMemoryShortMessage) {
        TellConsoleMemoryShort();
        return 0;
    }
    // Whoever asks the control anything finds every line written so far.
    FlushConsoleWindow();
    if (message == WM_VSCROLL && lParam == 0) {
        if (const int lines = ScrollBarLines(window, wParam)) {
            CallWindowProcA(consolePrevious, window, EM_LINESCROLL, 0, lines);
            return 0;
        }
    }
    if (message == WM_CONTEXTMENU) {
        ShowConsoleMenu(window, lParam);
        return 0;
    }
    return CallWindowProcA(consolePrevious, window, message, wParam, lParam);
}

void BeginHold()
{
    // Asked before the hold begins: the question itself would flush it.
    hold.controlHasText = GetWindowTextLengthA(console) > 0;
    hold.pending = true;
    hold.since = GetTickCount();
    hold.lines.clear();
    hold.windowWatch = SetWindowsHookExA(WH_CBT, WatchNewWindows, nullptr, GetCurrentThreadId());
    PostMessageA(console, kFlushMessage, 0, 0);
}

// As the writer appends one line: a line end goes before it unless the
// control is still empty.
void HoldLine(const char* text)
{
    if (!hold.pending)
        BeginHold();
    else if (hold.controlHasText || !hold.lines.empty())
        hold.lines += "\r\n";
    hold.lines += text;
}

}  // namespace

void AttachConsole(HWND control)
{
    console = control;
    hold = {};
    if (control == nullptr)
        return;
    SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
    consolePrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ConsoleProc)));
}

void FlushConsoleWindow()
{
    if (!hold.pending || hold.flushing)
        return;
    hold.flushing = true;
    StopWatching();
    const DWORD start = GetTickCount();
    if (console != nullptr && IsWindow(console) && !WriteThroughBase(kEditTextAppendLine, hold.lines.c_str()))
        PostMessageA(console, kMemoryShortMessage, 0, 0);
    hold.lastCost = GetTickCount() - start;
    hold.lines.clear();
    hold.pending = false;
    hold.flushing = false;
}

int WriteConsoleWindow(int mode, const char* text)
{
    if (console == nullptr)
        return 0;
    // The writer's other modes come after what is held, in order.
    if (mode != kEditTextAppendLine || text == nullptr || !HoldsLines()) {
        FlushConsoleWindow();
        return WriteThroughBase(mode, text);
    }
    HoldLine(text);
    const DWORD waited = GetTickCount() - hold.since;
    if (waited >= kFlushMs && waited >= kFlushCostShare * hold.lastCost) {
        FlushConsoleWindow();
        UpdateWindow(console);
    }
    return 1;
}

void ClearConsoleWindow()
{
    // What is held would only be cleared again.
    StopWatching();
    hold.lines.clear();
    hold.pending = false;
    if (console != nullptr)
        SetWindowTextA(console, "");
}
