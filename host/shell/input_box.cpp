#include "host/shell/input_box.h"

#include "host/base/text_helpers.h"
#include "host/base/text_size.h"
#include "host/plugin/command_words.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/command_history.h"
#include "host/shell/dropped_files.h"
#include "host/shell/held_commands.h"

// Lines sent from the input box in this run; never written to disk.
static CommandHistory inputHistory;
// The edit control's own procedure.
static WNDPROC inputBoxPrevious;

void SendInputLine(HWND window)
{
    if (!IsPluginLoaded())
        return;
    char line[kTextSize] = "";
    GetWindowTextA(GetDlgItem(window, IDC_INPUT), line, kTextSize);
    // A plug-in's call that shows a box of its own keeps the window usable:
    // the line waits until that call has returned.
    if (HoldLineWhileRunning(line))
        return;
    SendTypedLine(window, line);
}

// The line stays in the input box, wholly selected, so Enter sends it again.
void SendTypedLine(HWND window, const char* text)
{
    if (!IsPluginLoaded())
        return;
    char line[kTextSize];
    lstrcpynA(line, text, kTextSize);
    SendCommand(line);  // cuts line into its words
    if (CountCommandWords(text) > 0)
        AddHistoryLine(&inputHistory, text);
    SendMessageA(GetDlgItem(window, IDC_INPUT), EM_SETSEL, 0, -1);
}

// A recalled line is shown selected, as after Enter, so typing replaces it.
static void ShowInBox(HWND input, const char* line)
{
    SetWindowTextA(input, line);
    SendMessageA(input, EM_SETSEL, 0, -1);
}

// Up and Down walk the history, Escape empties the box; 0 for other keys.
static bool HandleHistoryKey(HWND input, WPARAM key)
{
    switch (key) {
    case VK_UP: {
        char box[kTextSize] = "";
        GetWindowTextA(input, box, kTextSize);
        if (const char* line = HistoryOlder(&inputHistory, box))
            ShowInBox(input, line);
        return true;
    }
    case VK_DOWN:
        ShowInBox(input, HistoryNewer(&inputHistory));
        return true;
    case VK_ESCAPE:
        LeaveHistory(&inputHistory);
        ShowInBox(input, "");
        return true;
    }
    return false;
}

// The dialog manager would turn Escape into the dialog's Cancel; the box keeps it.
static bool IsEscapeKey(LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_CHAR)
           && message->wParam == VK_ESCAPE;
}

static LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DROPFILES: {
        TakeDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    case WM_GETDLGCODE:
        if (IsEscapeKey(lParam))
            return CallWindowProcA(inputBoxPrevious, window, message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (HandleHistoryKey(window, wParam))
            return 0;
        break;
    case WM_CHAR:
        if (wParam == VK_ESCAPE)
            return 0;
        break;
    }
    return CallWindowProcA(inputBoxPrevious, window, message, wParam, lParam);
}

void InstallInputBox(HWND input)
{
    inputBoxPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputBoxProc)));
    DragAcceptFiles(input, TRUE);
    inputHistory = {};
}

void RemoveInputBox(HWND input)
{
    SetWindowLongPtrA(input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inputBoxPrevious));
}
