/*
 * Lets the user pick the editor program and edit its command line in a modal dialog. Opening
 * copies the folder and file name from the settings into a working copy, Browse changes that copy
 * and shows it again, and OK writes it back together with the command-line box. Cancel leaves
 * those three settings as they were. The dialog runs between BeginHostDialog and EndHostDialog, so
 * a Load or Exit that arrives meanwhile is held at least until it closes.
 */
#include "host/shell/editor_dialog.h"

#include <commdlg.h>

#include <cstring>

#include "host/base/dialog_fallback.h"
#include "host/base/resource_text.h"
#include "host/resources/resource.h"
#include "host/settings/settings.h"
#include "host/shell/browse_for_file.h"
#include "host/shell/held_commands.h"

// The choice while the dialog is open; it reaches the settings only on OK.
struct EditorChoice {
    char folder[kTextSize];
    char name[kTextSize];
};

// Shared by the whole process, so two of these dialogs must not be open at once. InitEditorDialog
// refills it on each opening, which discards what a cancelled dialog left.
static EditorChoice editorChoice;

static void ShowEditorPath(HWND dialog)
{
    // Each part is at most kTextSize - 1 characters, so both and the NUL fit. No separator is
    // added between them: the folder has to end in its own.
    char path[2 * kTextSize];
    lstrcpynA(path, editorChoice.folder, kTextSize);
    strcat(path, editorChoice.name);
    SetDlgItemTextA(dialog, IDC_EDITOR_PATH, path);
}

static void InitEditorDialog(HWND dialog)
{
    const HostSettings* settings = CurrentSettings();
    lstrcpynA(editorChoice.folder, settings->editorFolder, kTextSize);
    lstrcpynA(editorChoice.name, settings->editorFile, kTextSize);
    ShowEditorPath(dialog);
    SetDlgItemTextA(dialog, IDC_EDITOR_COMMAND_LINE, settings->editorCommandLine);
}

// Executables first, then all files: description and pattern pairs.
static void BuildEditorFilter(char* filter) { BuildResFilter(filter, IDS_EDITOR_FILTER_FIRST, IDS_EDITOR_FILTER_LAST); }

// The filter chosen in the browser is kept even if the dialog is cancelled.
static void BrowseForEditor(HWND dialog)
{
    char extension[kTextSize] = "";
    char title[kTextSize] = "";
    LoadResText(AppInstance(), IDS_EDITOR_EXTENSION, extension, kTextSize);
    LoadResText(AppInstance(), IDS_EDITOR_BROWSE_TITLE, title, kTextSize);
    if (BrowseForFile(editorChoice.folder, editorChoice.name, &CurrentSettings()->editorFilterIndex, BuildEditorFilter,
                      extension, dialog, title, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
        ShowEditorPath(dialog);
}

// Box 6000 is never read back: only Browse changes the program.
static void CommitEditorChoice(HWND dialog)
{
    HostSettings* settings = CurrentSettings();
    lstrcpynA(settings->editorFolder, editorChoice.folder, kTextSize);
    lstrcpynA(settings->editorFile, editorChoice.name, kTextSize);
    GetDlgItemTextA(dialog, IDC_EDITOR_COMMAND_LINE, settings->editorCommandLine, kTextSize);
}

INT_PTR CALLBACK EditorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitEditorDialog(dialog);
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDC_EDITOR_BROWSE:
            BrowseForEditor(dialog);
            return TRUE;
        case IDOK:
            CommitEditorChoice(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            // The same result as OK, since ShowEditorDialog ignores it; cancelling differs only in
            // skipping the commit.
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        return TRUE;
    }
    return DialogFallback(dialog, message, wParam, lParam);
}

void ShowEditorDialog(HWND owner)
{
    BeginHostDialog();
    DialogBoxParamA(AppInstance(), "Editors", owner, EditorDialogProc, 0);
    EndHostDialog();
}
