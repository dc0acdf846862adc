/*
 * Moves windows by differences: the shift routines read the screen rectangle, turn it into origin
 * plus size, add the deltas and pass that to MoveWindow.
 */
#include "host/base/window_geometry.h"

void RectToSize(RECT* rect)
{
    rect->right -= rect->left;
    rect->bottom -= rect->top;
}

WindowSize OuterSize(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

BOOL ShiftChild(HWND parent, HWND child, int dx, int dy, int dw, int dh, BOOL repaint)
{
    RECT rect;
    GetWindowRect(child, &rect);
    // MoveWindow places a child in its parent's client coordinates, so both corners are mapped
    // from the screen first.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RectToSize(&rect);
    return MoveWindow(child, rect.left + dx, rect.top + dy, rect.right + dw, rect.bottom + dh, repaint);
}

BOOL ShiftWindow(HWND window, int dx, int dy, int dw, int dh, BOOL repaint)
{
    RECT rect;
    GetWindowRect(window, &rect);
    RectToSize(&rect);
    return MoveWindow(window, rect.left + dx, rect.top + dy, rect.right + dw, rect.bottom + dh, repaint);
}
