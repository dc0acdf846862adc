// The floor of the start-up and memory benchmarks: the main window's
// template as a plain modeless dialog with a status bar, shown, with a
// message loop, and nothing of the host.
#include <windows.h>

#include <commctrl.h>

static INT_PTR CALLBACK BareDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CreateStatusWindowA(WS_CHILD | WS_VISIBLE, nullptr, window, 10);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    InitCommonControls();
    HWND dialog = CreateDialogParamA(instance, "BareDialog", nullptr, BareDialogProc, 0);
    if (dialog == nullptr)
        return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
