/*
 * Checks the arithmetic of a stereo pair and the fixed-size stack that stores such pairs. A pair
 * is held as the left-eye rectangle and a parallax, the horizontal distance to the right-eye copy,
 * so making, moving and flattening must keep the two in step. The stack tests go from creating
 * through pushing and popping to freeing, and also try full, empty, zero-sized and never created
 * stacks.
 */
#include "host/services/stereo_rects.h"

#include <gtest/gtest.h>

// Found by argument lookup, so beside PlainRect in the global namespace.
static bool operator==(const PlainRect& a, const PlainRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// googletest finds this by argument lookup too and prints the four edges when a comparison fails,
// not raw bytes.
static void PrintTo(const PlainRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

struct MakeCase {
    int shift;
    PlainRect given;
    int parallax;
    PlainRect left;
    PlainRect right;
};

// The copies lie shift to either side of the given rectangle, and the parallax is twice the shift:
// with shift 3 a left edge of 10 becomes 7 and 13, which are 6 apart.
const MakeCase makeCases[] = {
    {3, {10, 10, 50, 50}, 6, {7, 10, 47, 50}, {13, 10, 53, 50}},
    {0, {10, 10, 50, 50}, 0, {10, 10, 50, 50}, {10, 10, 50, 50}},
    {-4, {0, 5, 20, 9}, -8, {4, 5, 24, 9}, {-4, 5, 16, 9}},  // negative: in front of the screen
    {1, {0, 0, 0, 0}, 2, {-1, 0, -1, 0}, {1, 0, 1, 0}},
};

TEST(StereoPair, MakePlacesTheCopiesSymmetricallyAboutTheRectangle)
{
    for (const auto& c : makeCases) {
        StereoPair pair = MakeStereoPair(c.shift, c.given.left, c.given.top, c.given.right, c.given.bottom);
        EXPECT_EQ(pair.parallax, c.parallax) << "shift " << c.shift;
        EXPECT_EQ(pair.rect, c.left) << "shift " << c.shift;
        EXPECT_EQ(RightEyeRect(pair), c.right) << "shift " << c.shift;
    }
}

struct MoveCase {
    StereoPair before;
    int shift, dx, dy;
    StereoPair after;
};

// The left copy moves by dx - shift and the parallax grows by 2 x shift. In the second row the
// left edge goes to 7 + 0 - 2 = 5 and the parallax to 6 + 4 = 10, so the middle stays at 10.
const MoveCase moveCases[] = {
    {{6, {7, 10, 47, 50}}, 0, 5, -2, {6, {12, 8, 52, 48}}},
    {{6, {7, 10, 47, 50}}, 2, 0, 0, {10, {5, 10, 45, 50}}},
    {{0, {0, 0, 10, 10}}, -1, 3, 4, {-2, {4, 4, 14, 14}}},
};

TEST(StereoPair, MoveShiftsTheMiddleAndSpreadsTheCopies)
{
    for (const auto& c : moveCases) {
        StereoPair pair = c.before;
        MoveStereoPair(pair, c.shift, c.dx, c.dy);
        EXPECT_EQ(pair.parallax, c.after.parallax) << "shift " << c.shift << " dx " << c.dx;
        EXPECT_EQ(pair.rect, c.after.rect) << "shift " << c.shift << " dx " << c.dx;
    }
}

// moved is the expected return value: half the parallax, which is also added to the left and right
// edges.
struct FlattenCase {
    StereoPair before;
    int moved;
    PlainRect after;
};

const FlattenCase flattenCases[] = {
    {{6, {7, 10, 47, 50}}, 3, {10, 10, 50, 50}},
    {{5, {0, 0, 10, 10}}, 2, {2, 0, 12, 10}},    // half-parallax truncated toward zero
    {{-5, {0, 0, 10, 10}}, -2, {-2, 0, 8, 10}},  // toward zero, not down
    {{1, {0, 0, 10, 10}}, 0, {0, 0, 10, 10}},
    {{0, {3, 4, 5, 6}}, 0, {3, 4, 5, 6}},
};

TEST(StereoPair, FlattenMovesToTheMiddleAndClearsTheParallax)
{
    for (const auto& c : flattenCases) {
        StereoPair pair = c.before;
        EXPECT_EQ(FlattenStereoPair(pair), c.moved) << "parallax " << c.before.parallax;
        EXPECT_EQ(pair.parallax, 0);
        EXPECT_EQ(pair.rect, c.after) << "parallax " << c.before.parallax;
    }
}

TEST(RectStack, CapacityTwoTakesTwoAndPopsInReverse)
{
    RectStack stack = {};
    ASSERT_TRUE(CreateStack(stack, 2));
    StereoPair a = {1, {1, 2, 3, 4}};
    StereoPair b = {2, {5, 6, 7, 8}};
    EXPECT_TRUE(PushPair(stack, &a));
    EXPECT_TRUE(PushPair(stack, &b));
    EXPECT_FALSE(PushPair(stack, &a)) << "full";
    EXPECT_EQ(stack.top, 2);

    StereoPair out = {};
    EXPECT_TRUE(PopPair(stack, out));
    EXPECT_EQ(out.parallax, 2);
    EXPECT_TRUE(PopPair(stack, out));
    EXPECT_EQ(out.parallax, 1);
    EXPECT_EQ(out.rect, a.rect);
    // A value that no pushed pair has, so a write by the failed pop would show.
    out.parallax = 99;
    EXPECT_FALSE(PopPair(stack, out)) << "empty";
    EXPECT_EQ(out.parallax, 99) << "a failed pop leaves out alone";
    FreeStack(stack);
}

TEST(RectStack, WithoutStackOrCapacityEveryPushAndPopFails)
{
    StereoPair a = {1, {1, 2, 3, 4}};
    StereoPair out = {};
    // CreateStack's own result is left unchecked here because it differs: true for 0, false for
    // -1.
    for (int capacity : {0, -1, -100}) {
        RectStack stack = {};
        CreateStack(stack, capacity);
        EXPECT_FALSE(PushPair(stack, &a)) << "capacity " << capacity;
        EXPECT_FALSE(PopPair(stack, out)) << "capacity " << capacity;
        FreeStack(stack);
    }
    // Zeroed but never passed to CreateStack.
    RectStack none = {};
    EXPECT_FALSE(PushPair(none, &a));
    EXPECT_FALSE(PopPair(none, out));
}

TEST(RectStack, NullPushKeepsTheEntryAndCounts)
{
    RectStack stack = {};
    ASSERT_TRUE(CreateStack(stack, 1));
    StereoPair a = {4, {1, 2, 3, 4}};
    // Leaves parallax 4 in the only entry; the pop lowers top but does not clear the entry.
    PushPair(stack, &a);
    StereoPair out = {};
    PopPair(stack, out);
    EXPECT_TRUE(PushPair(stack, nullptr));
    EXPECT_EQ(stack.top, 1);
    EXPECT_TRUE(PopPair(stack, out));
    EXPECT_EQ(out.parallax, 4) << "the entry's previous contents";
    FreeStack(stack);
}

TEST(RectStack, RecreatingEmptiesAndNegativeLeavesNoStack)
{
    RectStack stack = {};
    ASSERT_TRUE(CreateStack(stack, 3));
    StereoPair a = {1, {0, 0, 1, 1}};
    PushPair(stack, &a);
    // Creating again over a stack in use discards the pushed pair.
    ASSERT_TRUE(CreateStack(stack, 3));
    EXPECT_EQ(stack.top, 0);
    // A refused capacity does not keep the old stack: entries, capacity and top are all cleared.
    EXPECT_FALSE(CreateStack(stack, -1));
    EXPECT_EQ(stack.entries, nullptr);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.top, 0);
    EXPECT_TRUE(CreateStack(stack, 0));
    EXPECT_EQ(stack.capacity, 0);
    FreeStack(stack);
}

}  // namespace
