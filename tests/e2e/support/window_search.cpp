/*
 * Walks the top-level windows with EnumWindows, which hands each one to Visit together with a
 * pointer to the caller's Search. Visit returns TRUE to go on to the next window and FALSE to stop
 * at the first match.
 */
#include "tests/e2e/support/window_search.h"

#include <cstring>

namespace {

struct Search {
    DWORD processId;
    const char* className;
    HWND skip;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<Search*>(lParam);
    if (window == search->skip || !IsWindowVisible(window))
        return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search->processId != 0 && owner != search->processId)
        return TRUE;
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, search->className) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const char* className, HWND skip)
{
    Search search = {processId, className, skip, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    // Still null when Visit passed over every window.
    return search.found;
}
