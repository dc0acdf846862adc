/*
 * Translates the modifier bits before registering the key, because the control and RegisterHotKey
 * give Alt and Shift different values.
 */
#include "host/settings/hot_key.h"

#include <commctrl.h>

BOOL RegisterReloadHotKey(HWND window, int id, WORD key)
{
    BYTE flags = HIBYTE(key);
    UINT modifiers = 0;
    if (flags & HOTKEYF_ALT)
        modifiers |= MOD_ALT;
    if (flags & HOTKEYF_CONTROL)
        modifiers |= MOD_CONTROL;
    if (flags & HOTKEYF_SHIFT)
        modifiers |= MOD_SHIFT;
    return RegisterHotKey(window, id, modifiers, LOBYTE(key));
}
