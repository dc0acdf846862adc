// Stereo rectangle arithmetic with the extreme ints a plug-in may pass: the
// results wrap around as 32-bit arithmetic does, with no overflow (which the
// sanitizers of this build stop at).
#include "host/services/stereo_rects.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

bool Same(const PlainRect& a, const PlainRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct LimitCase {
    const char* name;
    int shift, left, top, right, bottom;
    int parallax;
    PlainRect rect;
    PlainRect rightEye;
};

const LimitCase limitCases[] = {
    {"largest shift", INT_MAX, 0, 0, 10, 10, -2, {INT_MIN + 1, 0, INT_MIN + 11, 10}, {INT_MAX, 0, INT_MIN + 9, 10}},
    {"smallest shift", INT_MIN, 0, 0, 10, 10, 0, {INT_MIN, 0, INT_MIN + 10, 10}, {INT_MIN, 0, INT_MIN + 10, 10}},
    {"left edge minus shift", 1, INT_MIN, 0, INT_MAX, 5, 2, {INT_MAX, 0, INT_MAX - 1, 5}, {INT_MIN + 1, 0, INT_MIN, 5}},
};

TEST(StereoPairLimits, MakeAndRightEyeWrapAroundAtTheIntLimits)
{
    for (const auto& c : limitCases) {
        const StereoPair pair = MakeStereoPair(c.shift, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(c.parallax, pair.parallax) << c.name;
        EXPECT_TRUE(Same(c.rect, pair.rect)) << c.name;
        EXPECT_TRUE(Same(c.rightEye, RightEyeRect(pair))) << c.name;
    }
}

TEST(StereoPairLimits, MoveAndFlattenWrapAroundAtTheIntLimits)
{
    StereoPair pair = MakeStereoPair(0, INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX);
    MoveStereoPair(pair, INT_MIN, INT_MAX, 1);  // the rectangle moves by INT_MAX - INT_MIN, i.e. by -1
    EXPECT_EQ(0, pair.parallax);                // 2 x INT_MIN wraps to 0
    EXPECT_EQ(INT_MAX - 2, pair.rect.left);
    EXPECT_EQ(INT_MIN, pair.rect.top);
    MoveStereoPair(pair, INT_MAX, 0, 0);
    EXPECT_EQ(-2, pair.parallax);
    EXPECT_EQ(-1, FlattenStereoPair(pair));
    EXPECT_EQ(0, pair.parallax);
}

}  // namespace
