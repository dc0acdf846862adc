#include "host/base/window_geometry.h"

void RectToSize(RECT* rect)
{
    rect->right -= rect->left;
    rect->bottom -= rect->top;
}

WindowSize DefaultOutputAreaSize()
{
    // 202 x 152 dialog units in the template; the dialog manager draws the
    // control's border as a sunken edge.
    const LONG units = GetDialogBaseUnits();
    const int edgeX = 2 * GetSystemMetrics(SM_CXEDGE);
    const int edgeY = 2 * GetSystemMetrics(SM_CYEDGE);
    return {MulDiv(202, LOWORD(units), 4) - edgeX, MulDiv(152, HIWORD(units), 8) - edgeY};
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
