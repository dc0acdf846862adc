/*
 * Turns the plug-in's StereoRect into a StereoPair, lets the portable arithmetic work on that
 * copy, and stores back just the parallax and the rectangle. Drawing goes the same way: the
 * left-eye rectangle is refreshed first, then its right-eye copy is derived from the parallax and
 * refreshed too. The stack entries share rectStack, so pushes and pops return 0 until
 * CreateRectStack has succeeded, and again after FreeRectStack.
 */
#include "host/services/stereo.h"

#include "host/services/canvas.h"
#include "host/services/object_table.h"

RectStack rectStack = {};

namespace {

StereoPair ToPair(const StereoRect& s)
{
    return StereoPair{s.parallax, PlainRect{s.rect.left, s.rect.top, s.rect.right, s.rect.bottom}};
}

// Writes only the head, so that a ViewSpec keeps its projection fields.
void StorePair(StereoRect& s, const StereoPair& pair)
{
    s.parallax = pair.parallax;
    s.rect = RECT{pair.rect.left, pair.rect.top, pair.rect.right, pair.rect.bottom};
}

RECT ToRect(const PlainRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

void FreeRectStack() { FreeStack(rectStack); }

void RefreshStereoArea(const StereoRect* s, int index, bool copyPixels)
{
    RefreshCanvasRect(&s->rect, index);
    // With no right-eye canvas the left-eye refresh above is the whole job.
    if (rightEyeCanvas == nullptr)
        return;
    RECT right = ToRect(RightEyeRect(ToPair(*s)));
    if (copyPixels && currentCanvas != nullptr) {
        // The right-eye copy differs only by a sideways move, so its width and height also fit the
        // source. A rectangle at left 90 with parallax 20 is copied to left 110.
        BitBlt(rightEyeCanvas->dc, right.left, right.top, right.right - right.left, right.bottom - right.top,
               currentCanvas->dc, s->rect.left, s->rect.top, SRCCOPY);
    }
    RefreshCanvasRect(&right, -1);
}

void KALVOS_CALL InitStereoRect(StereoRect* s, int shift, int left, int top, int right, int bottom)
{
    if (s != nullptr)
        StorePair(*s, MakeStereoPair(shift, left, top, right, bottom));
}

void KALVOS_CALL MoveStereoRect(StereoRect* s, int shift, int dx, int dy)
{
    if (s == nullptr)
        return;
    StereoPair pair = ToPair(*s);
    MoveStereoPair(pair, shift, dx, dy);
    StorePair(*s, pair);
}

int KALVOS_CALL FlattenStereoRect(StereoRect* s)
{
    if (s == nullptr)
        return 0;
    StereoPair pair = ToPair(*s);
    int moved = FlattenStereoPair(pair);
    StorePair(*s, pair);
    return moved;
}

void KALVOS_CALL RefreshStereoRect(StereoRect* s, int index)
{
    if (s != nullptr)
        RefreshStereoArea(s, index, true);
}

StereoRect* KALVOS_CALL CopyStereoRect(StereoRect* dst, const StereoRect* src)
{
    if (dst == nullptr)
        return nullptr;
    if (src != nullptr) {
        StorePair(*dst, ToPair(*src));
        return dst;
    }
    if (currentCanvas == nullptr)
        return nullptr;
    // Parallax 0 puts both eyes' copies on the same place.
    StorePair(*dst, StereoPair{0, PlainRect{0, 0, currentCanvas->width, currentCanvas->height}});
    return dst;
}

int KALVOS_CALL CreateRectStack(int capacity) { return CreateStack(rectStack, capacity) ? 1 : 0; }

int KALVOS_CALL PushStereoRect(const StereoRect* s)
{
    // A null s pushes the whole canvas; with no canvas the entry stays as it was.
    StereoRect whole;
    // whole starts without values; it is read only when CopyStereoRect has filled it and returned
    // its address.
    const StereoRect* source = s != nullptr ? s : CopyStereoRect(&whole, nullptr);
    if (source == nullptr)
        return PushPair(rectStack, nullptr) ? 1 : 0;
    StereoPair pair = ToPair(*source);
    return PushPair(rectStack, &pair) ? 1 : 0;
}

int KALVOS_CALL PopStereoRect(StereoRect* out)
{
    StereoPair pair;
    // out is tested first, so a null out takes no entry off the stack.
    if (out == nullptr || !PopPair(rectStack, pair))
        return 0;
    StorePair(*out, pair);
    return 1;
}
