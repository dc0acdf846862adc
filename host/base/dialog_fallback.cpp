/*
 * On WM_INITDIALOG sends the stock GUI font to the dialog's child windows; other messages return
 * FALSE.
 */
#include "host/base/dialog_fallback.h"

static BOOL CALLBACK SetChildFont(HWND child, LPARAM font)
{
    SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), 0);
    // TRUE keeps the enumeration going to the next child.
    return TRUE;
}

INT_PTR DialogFallback(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    EnumChildWindows(window, SetChildFont, reinterpret_cast<LPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    return TRUE;
}
