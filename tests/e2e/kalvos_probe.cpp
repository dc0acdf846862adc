// Used by the run script: waits for the Kalvos main window, or closes it.
//   kalvos_probe wait MS    exit 0 once a main window is visible
//   kalvos_probe close MS   asks it to close, exit 0 once it is gone
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/e2e/support/window_search.h"
#include "tests/support/wait_until.h"

static HWND FindMain() { return FindProcessWindow(0, "IconDialog"); }

static bool WaitFor(bool present, DWORD timeoutMs)
{
    return WaitUntil([present] { return (FindMain() != nullptr) == present; }, timeoutMs);
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    DWORD timeoutMs = strtoul(argv[2], nullptr, 10);
    if (strcmp(argv[1], "wait") == 0)
        return WaitFor(true, timeoutMs) ? 0 : 1;
    if (strcmp(argv[1], "close") == 0) {
        if (HWND window = FindMain())
            PostMessageA(window, WM_CLOSE, 0, 0);
        return WaitFor(false, timeoutMs) ? 0 : 1;
    }
    return 2;
}
