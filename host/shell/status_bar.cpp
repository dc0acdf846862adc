#include "host/shell/status_bar.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/number_text.h"

namespace {

// Nothing paints during a script, so sooner than this the text is not seen.
constexpr DWORD kProgressMs = 50;
// A start-up script that runs this long shows the window it runs behind.
constexpr DWORD kShowWindowMs = 500;

struct StatusHold {
    int depth;               // scripts running; the hold ends with the outermost
    bool pending;            // text holds what the bar should show but does not yet
    bool showing;            // the bar's text is being set from text
    std::vector<char> text;  // with its NUL; keeps its room, so holding a line allocates nothing
    // A script line's text is held in parts and formatted only when shown:
    // format (null: text is the whole text) with number, then text.
    const char* format;
    int number;
    std::string formatted;  // the whole text once formatted, its room kept likewise
    DWORD started;          // tick count at the start of the hold
    DWORD shown;            // tick count when the bar last got the held text
    HHOOK windowWatch;      // sees every window this thread creates
};

HWND statusBar;
WNDPROC statusBarPrevious;
StatusHold hold;

void ShowHeldText()
{
    if (!hold.pending || statusBar == nullptr)
        return;
    hold.pending = false;
    hold.showing = true;
    if (hold.format == nullptr) {
        SetWindowTextA(statusBar, hold.text.data());
    } else {
        char head[kTextSize + 16];
        FormatNumberText(head, sizeof head, hold.format, hold.number);
        hold.formatted.assign(head);
        hold.formatted.append(hold.text.data());
        SetWindowTextA(statusBar, hold.formatted.c_str());
    }
    hold.showing = false;
}

// The bar repaints at once: no message loop runs while the script does.
void ShowProgress(DWORD now)
{
    hold.shown = now;
    ShowHeldText();
    HWND window = GetParent(statusBar);
    if (!IsWindowVisible(window) && now - hold.started >= kShowWindowMs) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        return;
    }
    UpdateWindow(statusBar);
}

// Holds the parts of a text; false when there is no hold and the text is to
// be shown at once.
bool HoldParts(const char* format, int number, const char* tail)
{
    if (hold.depth == 0)
        return false;
    hold.format = format;
    hold.number = number;
    CopyIntoRoom(&hold.text, tail);
    hold.pending = true;
    DWORD now = GetTickCount();
    if (now - hold.shown >= kProgressMs)
        ShowProgress(now);
    return true;
}

bool SetsNormalText(UINT message, WPARAM wParam)
{
    return message == WM_SETTEXT || ((message == SB_SETTEXTA || message == SB_SETTEXTW) && LOBYTE(wParam) == 0);
}

LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case SB_GETTEXTA:
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTLENGTHW:
        ShowHeldText();
        break;
    default:
        // A text that someone else gives the bar is newer than the held one.
        if (SetsNormalText(message, wParam) && !hold.showing)
            hold.pending = false;
        break;
    }
    return CallWindowProcA(statusBarPrevious, window, message, wParam, lParam);
}

bool IsDialogClass(const char* className)
{
    constexpr WORD kDialogAtom = 0x8002;  // #32770, the class of boxes and common dialogs
    if (IS_INTRESOURCE(className))
        return LOWORD(reinterpret_cast<ULONG_PTR>(className)) == kDialogAtom;
    return lstrcmpiA(className, "#32770") == 0;
}

// Boxes, dialogs and other top-level windows, the host's and the plug-in's,
// open over the latest text. A box or dialog during a start-up script shows
// the main window first, so that it has its owner in sight.
LRESULT CALLBACK WatchNewWindows(int code, WPARAM wParam, LPARAM lParam)
{
    const CREATESTRUCTA* created = code == HCBT_CREATEWND ? reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs : nullptr;
    if (created != nullptr && !(created->style & WS_CHILD)) {
        ShowHeldText();
        HWND window = statusBar != nullptr ? GetParent(statusBar) : nullptr;
        if (window != nullptr && !IsWindowVisible(window) && IsDialogClass(created->lpszClass)) {
            ShowWindow(window, SW_SHOW);
            UpdateWindow(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void BeginHold()
{
    hold.started = GetTickCount();
    hold.shown = hold.started;
    hold.pending = false;
    hold.windowWatch = SetWindowsHookExA(WH_CBT, WatchNewWindows, nullptr, GetCurrentThreadId());
}

void EndHold()
{
    if (hold.windowWatch != nullptr)
        UnhookWindowsHookEx(hold.windowWatch);
    hold.windowWatch = nullptr;
    ShowHeldText();
}

}  // namespace

void AttachStatusBar(HWND status)
{
    statusBar = status;
    if (status != nullptr)
        statusBarPrevious = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusBarProc)));
}

HWND StatusBar() { return statusBar; }

void SetStatusText(const char* text)
{
    if (statusBar == nullptr)
        return;
    if (hold.depth == 0) {
        SetWindowTextA(statusBar, text);
        return;
    }
    hold.format = nullptr;
    CopyIntoRoom(&hold.text, text != nullptr ? text : "");
    hold.pending = true;
    DWORD now = GetTickCount();
    if (now - hold.shown >= kProgressMs)
        ShowProgress(now);
}

void SetNumberedStatusText(const char* format, int number)
{
    if (statusBar == nullptr || HoldParts(format, number, ""))
        return;
    char text[kTextSize + 16];
    FormatNumberText(text, sizeof text, format, number);
    SetWindowTextA(statusBar, text);
}

void SetNumberedReplyText(const char* prefixFormat, int number, const char* reply)
{
    if (statusBar == nullptr || HoldParts(prefixFormat, number, reply))
        return;
    char prefix[32];
    FormatNumberText(prefix, sizeof prefix, prefixFormat, number);
    std::string text(prefix);
    text.append(reply);
    SetWindowTextA(statusBar, text.c_str());
}

void HoldStatusText(int on)
{
    if (on) {
        if (hold.depth++ == 0)
            BeginHold();
        return;
    }
    if (hold.depth > 0 && --hold.depth == 0)
        EndHold();
}

void ShowSimpleStatusText(UINT id)
{
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    SendMessageA(statusBar, SB_SIMPLE, TRUE, 0);
    SendMessageA(statusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
}

void EndSimpleStatusText() { SendMessageA(statusBar, SB_SIMPLE, FALSE, 0); }
