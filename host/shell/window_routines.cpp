/*
 * Wraps string resources, window moves and dialog start-up in small calls. Text goes through fixed
 * buffers of kTextSize, and the two move routines take changes in position and size, which they
 * add to the window's present rectangle.
 */
#include "host/shell/window_routines.h"

#include <commctrl.h>

#include "host/resources/resource.h"
#include "host/shell/main_window.h"

char* LoadResText(HINSTANCE instance, UINT id, char* buffer, int size)
{
    // A missing string and an empty one both give nullptr.
    if (LoadStringA(instance, id, buffer, size) <= 0)
        return nullptr;
    return buffer;
}

int ResMessageBox(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, UINT type)
{
    // Starting empty means that a string that cannot be loaded shows as blank, not as stray
    // memory.
    char caption[kTextSize] = "";
    char text[kTextSize] = "";
    LoadResText(instance, captionId, caption, kTextSize);
    LoadResText(instance, textId, text, kTextSize);
    return MessageBoxA(owner, text, caption, type);
}

BOOL SetItemResText(HWND window, int controlId, HINSTANCE instance, UINT id)
{
    char text[kTextSize] = "";
    LoadResText(instance, id, text, kTextSize);
    return SetDlgItemTextA(window, controlId, text);
}

void SetStatusText(const char* text) { SetDlgItemTextA(mainWindow, IDC_STATUS, text); }

// Right and bottom become width and height: 10..110 across turns into left 10, right 100.
void RectToSize(RECT* rect)
{
    rect->right -= rect->left;
    rect->bottom -= rect->top;
}

BOOL ShiftChild(HWND parent, HWND child, int dx, int dy, int dw, int dh, BOOL repaint)
{
    RECT rect;
    GetWindowRect(child, &rect);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
    // screen ones; ShiftWindow needs no such step for a top-level window.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RectToSize(&rect);
    return MoveWindow(child, rect.left + dx, rect.top + dy, rect.right + dw, rect.bottom + dh, repaint);
}

BOOL ShiftWindow(HWND window, int dx, int dy, int dw, int dh, BOOL repaint)
{
    RECT rect;
    GetWindowRect(window, &rect);
    RectToSize(&rect);
    return MoveWindow(window, rect.left + dx, rect.top + dy, rect.right + dw, rect.bottom + dh, repaint);
}

static BOOL CALLBACK SetChildFont(HWND child, LPARAM font)
{
    SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), 0);
    return TRUE;
}

INT_PTR DialogFallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    EnumChildWindows(window, SetChildFont, reinterpret_cast<LPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    // TRUE lets the dialog manager set the initial focus.
    return TRUE;
}
