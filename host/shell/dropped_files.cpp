/*
 * Takes a drop on the input box, reads the path when exactly one file was dropped, and either
 * queues it with the held commands or types it at the caret at once.
 */
#include "host/shell/dropped_files.h"

#include <cstdlib>

#include "host/shell/held_commands.h"

// A single dropped file types its full path at the caret; nothing is opened.
static void InsertDroppedPath(HWND input, HDROP drop)
{
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1)
        return;
    // This length leaves out the NUL, hence the extra byte in the allocation and in the second
    // call.
    UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    char* path = static_cast<char*>(malloc(length + 1));
    if (path == nullptr)
        return;
    DragQueryFileA(drop, 0, path, length + 1);
    if (!HoldDropWhileRunning(path))
        InsertPathAtCaret(input, path);
    free(path);
}

void InsertPathAtCaret(HWND input, const char* path)
{
    SendMessageA(input, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(path));
}

void TakeDroppedFiles(HWND input, HDROP drop)
{
    InsertDroppedPath(input, drop);
    DragFinish(drop);
}
