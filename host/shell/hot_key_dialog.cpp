#include "host/shell/hot_key_dialog.h"

#include <commctrl.h>

#include "host/base/dialog_fallback.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/settings/hot_key.h"
#include "host/settings/settings.h"

constexpr int kReloadHotKeyId = 1;

INT_PTR CALLBACK HotKeyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_HOT_KEY, HKM_SETHOTKEY, LOWORD(lParam), 0);
        break;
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

// The earlier key is not withdrawn: the platform decides whether it stays.
void ChooseReloadHotKey(HWND owner)
{
    HostSettings* settings = CurrentSettings();
    INT_PTR key = DialogBoxParamA(AppInstance(), "SelectHotKey", owner, HotKeyDialogProc, settings->hotKey);
    // -1: the dialog could not be shown, which changes nothing either.
    if (key <= 0)
        return;
    settings->hotKey = static_cast<WORD>(key);
    RegisterReloadHotKey(owner, kReloadHotKeyId, settings->hotKey);
}
