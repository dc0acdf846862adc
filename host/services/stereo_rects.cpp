/*
 * Computes stereo rectangles and keeps them on a stack of fixed capacity. A pair holds only the
 * left-eye rectangle and the parallax; the right-eye one is worked out from these on request, so
 * the two cannot disagree. A RectStack must be zeroed or hold a live stack before CreateStack,
 * which first frees what it finds.
 */
#include "host/services/stereo_rects.h"

#include <cstddef>
#include <limits>
#include <new>

namespace {

// A plug-in may pass any ints: sums wrap around as 32-bit arithmetic does
// instead of overflowing, which the language leaves undefined.
int Plus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

int Minus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }

void OffsetPlainRect(PlainRect& rect, int dx, int dy)
{
    rect.left = Plus(rect.left, dx);
    rect.right = Plus(rect.right, dx);
    rect.top = Plus(rect.top, dy);
    rect.bottom = Plus(rect.bottom, dy);
}

}  // namespace

StereoPair MakeStereoPair(int shift, int left, int top, int right, int bottom)
{
    // Shift 10 with left 100 and right 200 gives parallax 20 and a left-eye rectangle from 90 to
    // 190; the right-eye copy then runs from 110 to 210.
    return StereoPair{Plus(shift, shift), PlainRect{Minus(left, shift), top, Minus(right, shift), bottom}};
}

void MoveStereoPair(StereoPair& pair, int shift, int dx, int dy)
{
    pair.parallax = Plus(pair.parallax, Plus(shift, shift));
    // With dx 5 and shift 2 the left-eye copy moves 3 and the parallax grows by 4, so the
    // right-eye copy moves 7.
    OffsetPlainRect(pair.rect, Minus(dx, shift), dy);
}

int FlattenStereoPair(StereoPair& pair)
{
    int half = pair.parallax / 2;  // C++ division truncates toward zero
    OffsetPlainRect(pair.rect, half, 0);
    pair.parallax = 0;
    return half;
}

PlainRect RightEyeRect(const StereoPair& pair)
{
    PlainRect rect = pair.rect;
    OffsetPlainRect(rect, pair.parallax, 0);
    return rect;
}

bool CreateStack(RectStack& stack, int capacity)
{
    FreeStack(stack);
    // On 32 bits a large capacity would overflow the byte count.
    if (capacity < 0
        || static_cast<std::size_t>(capacity) > std::numeric_limits<std::size_t>::max() / sizeof(StereoPair))
        return false;
    // The parentheses zero the entries, so a null push onto an unused entry later pops as zeros.
    stack.entries = new (std::nothrow) StereoPair[capacity]();
    if (stack.entries == nullptr)
        return false;
    stack.capacity = capacity;
    return true;
}

void FreeStack(RectStack& stack)
{
    delete[] stack.entries;
    // Clearing the pointer makes a second call harmless.
    stack = RectStack{};
}

bool PushPair(RectStack& stack, const StereoPair* pair)
{
    if (stack.entries == nullptr || stack.top >= stack.capacity)
        return false;
    if (pair != nullptr)
        stack.entries[stack.top] = *pair;
    ++stack.top;
    return true;
}

bool PopPair(RectStack& stack, StereoPair& out)
{
    if (stack.entries == nullptr || stack.top <= 0)
        return false;
    --stack.top;
    out = stack.entries[stack.top];
    return true;
}
