#include "host/shell/session_log_window.h"

#include <string>

#include "host/base/dialog_fallback.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/resources/resource.h"
#include "host/shell/save_results.h"
#include "host/shell/fixed_pitch_font.h"

namespace {

// No message loop runs during a long script, so sooner than this the text is not seen.
constexpr DWORD kTakeMs = 50;
// An append re-measures the whole control; waiting this many times as long
// as the last one took keeps the measuring a small share of a run.
constexpr DWORD kTakeCostShare = 4;
// Posted when the log first grows past the text: handled once a message loop
// runs, a box's or dialog's own included.
constexpr UINT kTakeMessage = WM_APP + 61;

struct LogWindow {
    HWND window;
    HWND text;
    std::size_t shown;  // bytes of the log the text has
    bool posted;        // a take is on its way
    DWORD since;        // tick count when it was posted
    DWORD lastCost;     // milliseconds the last append to the control took
};

LogWindow logWindow;

// The log appended: the text takes it when the loop runs again, or now
// when a long run has kept it waiting.
void LogGrew()
{
    if (logWindow.window == nullptr)
        return;
    if (!logWindow.posted) {
        logWindow.posted = true;
        logWindow.since = GetTickCount();
        PostMessageA(logWindow.window, kTakeMessage, 0, 0);
        return;
    }
    const DWORD waited = GetTickCount() - logWindow.since;
    if (waited >= kTakeMs && waited >= kTakeCostShare * logWindow.lastCost) {
        TakeSessionLogText();
        UpdateWindow(logWindow.text);
        logWindow.posted = true;
        logWindow.since = GetTickCount();
    }
}

// Copy takes the selection, or the whole log when nothing is selected.
void CopyLog()
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(logWindow.text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end) {
        SendMessageA(logWindow.text, WM_COPY, 0, 0);
        return;
    }
    SendMessageA(logWindow.text, EM_SETSEL, 0, -1);
    SendMessageA(logWindow.text, WM_COPY, 0, 0);
    SendMessageA(logWindow.text, EM_SETSEL, start, end);
}

void InitLogWindow(HWND window)
{
    logWindow = {window, GetDlgItem(window, IDC_LOG_TEXT), 0, false, 0, 0};
    SendMessageA(logWindow.text, EM_SETLIMITTEXT, 0, 0);
    SetSessionLogWatcher(LogGrew);
    TakeSessionLogText();
}

void FillWindow(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    MoveWindow(GetDlgItem(window, IDC_LOG_TEXT), 0, 0, client.right, client.bottom, TRUE);
}

INT_PTR CALLBACK SessionLogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        InitLogWindow(window);
        INT_PTR result = DialogFallback(window, message, wParam, lParam);
        // After the fallback, which gives every control the window's font.
        SendMessageA(logWindow.text, WM_SETFONT, reinterpret_cast<WPARAM>(FixedPitchFont()), TRUE);
        FillWindow(window);
        return result;
    }
    case kTakeMessage:
        TakeSessionLogText();
        return TRUE;
    case WM_SIZE:
        FillWindow(window);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDM_SAVE_LOG:
            SaveSessionLogAs(window);
            return TRUE;
        case IDM_COPY_LOG:
            CopyLog();
            return TRUE;
        case IDM_SELECT_ALL_LOG:
            SendMessageA(logWindow.text, EM_SETSEL, 0, -1);
            return TRUE;
        case IDM_CLOSE_LOG:
        case IDCANCEL:
            DestroyWindow(window);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        SetSessionLogWatcher(nullptr);
        logWindow = {};
        return TRUE;
    }
    return DialogFallback(window, message, wParam, lParam);
}

}  // namespace

void ShowSessionLogWindow(HWND owner)
{
    if (logWindow.window == nullptr) {
        if (CreateDialogParamA(AppInstance(), "SessionLog", owner, SessionLogProc, 0) == nullptr)
            return;
        // The dialog selected the whole text with the focus; the caret goes to its end instead.
        const int length = GetWindowTextLengthA(logWindow.text);
        SendMessageA(logWindow.text, EM_SETSEL, length, length);
    }
    ShowWindow(logWindow.window, IsIconic(logWindow.window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(logWindow.window);
    // The newest lines are in sight.
    SendMessageA(logWindow.text, EM_SCROLLCARET, 0, 0);
}

HWND SessionLogWindow() { return logWindow.window; }

void TakeSessionLogText()
{
    logWindow.posted = false;
    if (logWindow.text == nullptr)
        return;
    const std::string_view log = SessionLogText();
    // A log started anew is shown anew.
    if (logWindow.shown > log.size()) {
        SetWindowTextA(logWindow.text, "");
        logWindow.shown = 0;
    }
    if (logWindow.shown == log.size())
        return;
    const std::string more(log.substr(logWindow.shown));
    logWindow.shown = log.size();
    const DWORD start = GetTickCount();
    const int length = GetWindowTextLengthA(logWindow.text);
    SendMessageA(logWindow.text, EM_SETSEL, length, length);
    SendMessageA(logWindow.text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(more.c_str()));
    logWindow.lastCost = GetTickCount() - start;
}
