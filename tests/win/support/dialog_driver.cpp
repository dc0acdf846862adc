/*
 * A thread timer calls Poll, which looks for the current step's window or, once a wait has run
 * out, cancels dialogs on each tick. Steps run in list order: done is both the count of steps
 * begun and the index of the next. The static callbacks reach the object through activeDriver, so
 * one driver at a time can be live, on the thread that opens the dialogs. The free functions serve
 * the steps; those that press a button or key post it, so the dialog handles it after the step has
 * returned.
 */
#include "tests/win/support/dialog_driver.h"

#include <cstring>

#include "host/shell/main_window.h"

static DialogDriver* activeDriver;

constexpr UINT kPollMs = 25;
constexpr int kExplorerFileNameBox = 0x47C;
constexpr int kOldStyleFileNameBox = 0x480;
constexpr int kFileTypeList = 0x470;

DialogDriver::DialogDriver(std::vector<DialogStep> stepList, DWORD giveUp)
    : steps(std::move(stepList)), giveUpMs(giveUp), lastStepTime(GetTickCount())
{
    activeDriver = this;
    timer = SetTimer(nullptr, 0, kPollMs, Poll);
}

DialogDriver::~DialogDriver()
{
    KillTimer(nullptr, timer);
    activeDriver = nullptr;
}

void CALLBACK DialogDriver::Poll(HWND, UINT, UINT_PTR, DWORD)
{
    DialogDriver* driver = activeDriver;
    if (driver == nullptr)
        return;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 it
    // gives 0x200, or 512 ms. Visit restarts the clock at each step, so giveUpMs limits the wait
    // for one window and not the whole run.
    if (!driver->gaveUp && driver->done < driver->steps.size()
        && GetTickCount() - driver->lastStepTime > driver->giveUpMs)
        driver->gaveUp = true;
    if (driver->gaveUp)
        EnumThreadWindows(GetCurrentThreadId(), Cancel, 0);
    else if (driver->done < driver->steps.size())
        EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
}

// Every dialog and box but the main window: the host's own dialogs and the
// common ones end with Cancel.
BOOL CALLBACK DialogDriver::Cancel(HWND window, LPARAM)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (window != mainWindow && IsWindowVisible(window)
        && (strcmp(className, "#32770") == 0 || strcmp(className, "IconDialog") == 0))
        ClickButton(window, IDCANCEL);
    return TRUE;
}

BOOL CALLBACK DialogDriver::Visit(HWND window, LPARAM)
{
    DialogStep& step = activeDriver->steps[activeDriver->done];
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (window == mainWindow || strcmp(className, step.className) != 0 || !IsWindowVisible(window)
        || !IsWindowEnabled(window))
        return TRUE;
    // Advanced before act runs: if act enters a message loop of its own, Poll fires inside it and
    // must look for the next step instead of running this one again.
    ++activeDriver->done;
    activeDriver->lastStepTime = GetTickCount();
    step.act(window);
    return FALSE;
}

void ClickButton(HWND dialog, int buttonId)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

// The dialog manager turns Escape into Cancel.
void PressEscape(HWND dialog)
{
    HWND focus = GetFocus();
    HWND target = focus != nullptr && IsChild(dialog, focus) ? focus : dialog;
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1);
    // Bits 30 and 31 say that the key was down and is now released; the low 1 is the repeat count.
    PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

void ClickCloseBox(HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::string DialogItemText(HWND dialog, int controlId)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, controlId, text, sizeof text);
    return text;
}

std::string WindowCaption(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void TypeFileName(HWND fileDialog, const std::string& name)
{
    if (!SetDlgItemTextA(fileDialog, kExplorerFileNameBox, name.c_str()))
        SetDlgItemTextA(fileDialog, kOldStyleFileNameBox, name.c_str());
}

std::string FileNameShown(HWND fileDialog)
{
    std::string shown = DialogItemText(fileDialog, kExplorerFileNameBox);
    return shown.empty() ? DialogItemText(fileDialog, kOldStyleFileNameBox) : shown;
}

// As a user's pick in the drop-down list: the selection, then the
// notifications of the change and of the list closing on it.
void ChooseFileType(HWND fileDialog, int zeroBasedIndex)
{
    HWND list = GetDlgItem(fileDialog, kFileTypeList);
    SendMessageA(list, CB_SETCURSEL, zeroBasedIndex, 0);
    // CB_SETCURSEL by itself sends the parent no notification, so the dialog would not learn of
    // the new choice.
    for (WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageA(fileDialog, WM_COMMAND, MAKEWPARAM(kFileTypeList, notification), reinterpret_cast<LPARAM>(list));
}
