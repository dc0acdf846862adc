#include "host/shell/hot_key_dialog.h"

#include <commctrl.h>

#include "host/base/dialog_fallback.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/settings/hot_key.h"
#include "host/settings/settings.h"
#include "host/shell/held_commands.h"

constexpr int kReloadHotKeyId = 1;

INT_PTR CALLBACK HotKeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_SETHOTKEY, LOWORD(lParam), 0);
        DialogFallback(dialog, message, wParam, lParam);
        // The key box has the focus, so the keys pressed go to it.
        SetFocus(GetDlgItem(dialog, IDC_HOT_KEY));
        return FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, LOWORD(SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_GETHOTKEY, 0, 0)));
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        return TRUE;
    }
    return DialogFallback(dialog, message, wParam, lParam);
}

// The user presses the key to choose it in the dialog, so the registration
// is set aside while it is open and made again after, whatever the answer.
void ChooseReloadHotKey(HWND owner)
{
    HostSettings* settings = CurrentSettings();
    UnregisterHotKey(owner, kReloadHotKeyId);
    BeginHostDialog();
    INT_PTR key = DialogBoxParamA(AppInstance(), "SelectHotKey", owner, HotKeyDialogProc, settings->hotKey);
    EndHostDialog();
    // 0 (Cancel, or no key set) and -1 (the dialog could not be shown) change nothing.
    if (key > 0)
        settings->hotKey = static_cast<WORD>(key);
    RegisterReloadHotKey(owner, kReloadHotKeyId, settings->hotKey);
}
