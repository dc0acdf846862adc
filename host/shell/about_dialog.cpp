/*
 * Shows the modal About box, fills its four lines when it opens and answers its buttons. The texts
 * come from the about_texts getters, so they must be descrambled before ShowAboutBox is called or
 * the lines stay blank.
 */
#include "host/shell/about_dialog.h"

#include "host/base/dialog_fallback.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/shell/about_texts.h"
#include "host/shell/held_commands.h"
#include "host/settings/web_shortcut.h"

static void InitAboutBox(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_ABOUT_TITLE, BaseTitle());
    SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, VersionLine());
    SetDlgItemTextA(dialog, IDC_ABOUT_WEB, WebAddress());
    SetDlgItemTextA(dialog, IDC_ABOUT_NOTE, ProductNote());
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitAboutBox(dialog);
        break;
    case WM_COMMAND:
        // Enter and Escape arrive as IDOK and IDCANCEL with a high word of 0, which equals
        // BN_CLICKED, so the keys pass this test too.
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_ABOUT_WEB:
            // The box stays open. A shortcut that cannot be written or opened
            // shows the address, for the user to open it another way.
            if (!OpenWebShortcut(WebAddress(), "about.url"))
                ResMessageBoxWithDetail(nullptr, AppInstance(), IDS_ERROR_CAPTION, IDS_WEB_OPEN_FAILED, WebAddress(),
                                        MB_OK);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        return TRUE;
    }
    return DialogFallback(dialog, message, wParam, lParam);
}

void ShowAboutBox(HWND owner)
{
    // DialogBoxParamA returns only when the box has closed or could not be created, so the two
    // calls bracket its whole life and stay paired either way.
    BeginHostDialog();
    DialogBoxParamA(AppInstance(), "About", owner, AboutDialogProc, 0);
    EndHostDialog();
}
