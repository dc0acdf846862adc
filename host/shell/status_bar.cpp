#include "host/shell/status_bar.h"

#include <commctrl.h>

#include "host/base/resource_text.h"

static HWND statusBar;

void AttachStatusBar(HWND status) { statusBar = status; }

HWND StatusBar() { return statusBar; }

void SetStatusText(const char* text)
{
    if (statusBar != nullptr)
        SetWindowTextA(statusBar, text);
}

void ShowSimpleStatusText(UINT id)
{
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    SendMessageA(statusBar, SB_SIMPLE, TRUE, 0);
    SendMessageA(statusBar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
}

void EndSimpleStatusText() { SendMessageA(statusBar, SB_SIMPLE, FALSE, 0); }
