// Stereo rectangle arithmetic and the rectangle stack, on plain records that
// mirror the plug-in's StereoRect field for field, so they build anywhere.
#pragma once

struct PlainRect {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
};

// A left-eye rectangle and the horizontal distance to its right-eye copy.
struct StereoPair {
    int parallax;
    PlainRect rect;
};

// The copies lie shift pixels to either side of (left, top, right, bottom).
StereoPair MakeStereoPair(int shift, int left, int top, int right, int bottom);
// The pair's middle moves by (dx, dy); each copy moves shift further out.
void MoveStereoPair(StereoPair& pair, int shift, int dx, int dy);
// Moves the left-eye rectangle to the middle and drops the parallax; returns
// the move, parallax / 2 truncated toward zero.
int FlattenStereoPair(StereoPair& pair);
// The right-eye copy: the rectangle moved right by the parallax.
PlainRect RightEyeRect(const StereoPair& pair);

struct RectStack {
    StereoPair* entries;  // null: no stack
    int capacity;
    int top;  // entries in use
};

// Replaces any stack by an empty one; false (and no stack) when capacity is
// negative or memory is short. A capacity of 0 makes a stack that takes nothing.
bool CreateStack(RectStack& stack, int capacity);
void FreeStack(RectStack& stack);
// Pushes *pair; a null pair keeps the entry's previous contents but still
// counts. False without a stack or when it is full.
bool PushPair(RectStack& stack, const StereoPair* pair);
// False without a stack or when it is empty; out is then unchanged.
bool PopPair(RectStack& stack, StereoPair& out);
