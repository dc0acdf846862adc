#include "tests/win/support/status_recorder.h"

#include "host/resources/resource.h"
#include "host/shell/main_window.h"

static StatusRecorder* activeRecorder;
// Kept apart from the recorder so a late message still reaches the status bar.
static WNDPROC statusPrevious;

StatusRecorder::StatusRecorder() : status(GetDlgItem(mainWindow, IDC_STATUS)), previous(nullptr)
{
    activeRecorder = this;
    if (status != nullptr)
        previous =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Record)));
    statusPrevious = previous;
}

StatusRecorder::~StatusRecorder()
{
    // The window may have closed inside the test.
    if (status != nullptr && IsWindow(status))
        SetWindowLongPtrA(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    activeRecorder = nullptr;
}

LRESULT CALLBACK StatusRecorder::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    StatusRecorder* self = activeRecorder;
    if (message == WM_SETTEXT && self != nullptr)
        self->texts.push_back(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
    return CallWindowProcA(statusPrevious, window, message, wParam, lParam);
}
