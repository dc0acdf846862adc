#include "host/shell/tooltips.h"

#include <commctrl.h>

#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/shell/status_bar.h"

static HWND tooltip;
static HWND toolOwner;

// Short tip texts sit at 500 + the control id; long ones at the control id.
constexpr int kShortTipOffset = 500;

static TOOLINFOA ToolInfo(HWND window, UINT flags, UINT_PTR id)
{
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = flags;
    info.hwnd = window;
    info.uId = id;
    info.hinst = nullptr;
    // The text is asked for through TTN_GETDISPINFOA when needed, so no string has to be kept
    // here.
    info.lpszText = LPSTR_TEXTCALLBACKA;
    return info;
}

static void AddControlTool(HWND window, int controlId)
{
    HWND control = GetDlgItem(window, controlId);
    // With TTF_IDISHWND the id is the control's handle, and TTF_SUBCLASS lets the tooltip see the
    // mouse without relayed messages.
    TOOLINFOA info = ToolInfo(window, TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(control));
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

// The output area is a plain static control, so the mouse over it reaches the
// main window: its tool is a rectangle of the main window's client area. The
// tool does not subclass the main window, which would put the common
// controls' procedure before every message the window gets, each paint's
// owner-draw request among them; the message loop relays the mouse instead.
static void AddOutputTool(HWND window)
{
    TOOLINFOA info = ToolInfo(window, 0, IDC_OUTPUT);
    GetWindowRect(GetDlgItem(window, IDC_OUTPUT), &info.rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&info.rect), 2);
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CreateTooltips(HWND window)
{
    tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, AppInstance(), nullptr);
    if (tooltip == nullptr)
        return;
    toolOwner = window;
    AddControlTool(window, IDC_ENTER);
    AddControlTool(window, IDC_INPUT);
    AddOutputTool(window);
}

void RelayMouseToTooltip(const MSG* message)
{
    if (tooltip != nullptr && message->hwnd == toolOwner && message->message >= WM_MOUSEFIRST
        && message->message <= WM_MOUSELAST)
        SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
}

void DestroyTooltips()
{
    if (tooltip != nullptr)
        DestroyWindow(tooltip);
    tooltip = nullptr;
}

void GrowOutputTool(int dw, int dh)
{
    if (tooltip == nullptr || !IsWindow(tooltip))
        return;
    // Window and id together find the tool. Its present rectangle is read first because the
    // arguments are changes: a right edge of 210 with dw 30 becomes 240.
    TOOLINFOA info = ToolInfo(toolOwner, 0, IDC_OUTPUT);
    if (!SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)))
        return;
    info.rect.right += dw;
    info.rect.bottom += dh;
    SendMessageA(tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

static int ToolControlId(HWND window, UINT_PTR id)
{
    // The output area was registered under its number, the other tools under their window handles.
    if (id == IDC_OUTPUT)
        return IDC_OUTPUT;
    return GetDlgCtrlID(reinterpret_cast<HWND>(id));
}

void HandleTooltipNotify(HWND window, NMHDR* header)
{
    // Without a tooltip, a null sender would equal the null handle, hence the second test.
    if (header->hwndFrom != tooltip || tooltip == nullptr)
        return;
    int controlId = ToolControlId(window, header->idFrom);
    switch (header->code) {
    case TTN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        if (!LoadResText(AppInstance(), kShortTipOffset + controlId, info->szText, sizeof info->szText))
            info->szText[0] = '\0';
        info->lpszText = info->szText;
        break;
    }
    case TTN_SHOW:
        ShowSimpleStatusText(controlId);
        break;
    case TTN_POP:
        EndSimpleStatusText();
        break;
    }
}
