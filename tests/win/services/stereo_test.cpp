// Stereo rectangles with the real canvases: the left-eye refresh, the copy
// into the right-eye canvas and what the output area then composes, the
// ViewSpec taken as a StereoRect, and the stack through the service table.
#include <gtest/gtest.h>

#include "host/services/stereo.h"
#include "tests/win/services/service_session.h"

namespace {

// Drives stereo rectangles through the host's services on 60 x 40 canvases and checks return
// values, pixels and the output window's update region. A StereoRect holds the left-eye rectangle
// and a parallax, the distance from there to the right eye, so one rectangle gives both places.
// Tests that need both eyes call MakeEyes first; the others make a left canvas themselves and keep
// it in the same field. TearDown then deselects and deletes what the fields hold, which for the
// right eye can be null.
class StereoRects : public ServiceSession {
protected:
    CanvasBitmap* left = nullptr;
    CanvasBitmap* right = nullptr;

    // A patterned left eye and a black right eye, 60 x 40, both selected.
    void MakeEyes()
    {
        left = host.CreateCanvasBitmap(60, 40);
        right = host.CreateCanvasBitmap(60, 40);
        // A failed ASSERT returns from this helper, not from the test that called it: the
        // selections below are skipped and the test goes on.
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        WriteCanvas(left, PatternPixels(60, 40, 5));
        host.SelectCanvas(left, 0);
        host.SelectRightEyeCanvas(right);
    }

    void TearDown() override
    {
        // Both canvases are deselected first, so neither is deleted while the host still has it
        // selected.
        host.SelectRightEyeCanvas(nullptr);
        host.SelectCanvas(nullptr, 0);
        host.DeleteCanvasBitmap(left);
        host.DeleteCanvasBitmap(right);
        host.CreateObjectTable(0);
        host.CreateRectStack(0);
        ServiceSession::TearDown();
    }
};

bool Inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT UpdateRect()
{
    RECT update = {};
    GetUpdateRect(GetOutputWindow(), &update, FALSE);
    return update;
}

struct CopyCase {
    int shift;
    RECT given;  // InitStereoRect's rectangle
    RECT leftEye;
    RECT rightEye;
};

// The left eye gets the given rectangle moved left by the shift, the right eye the same moved
// right. Shift 3 turns 10..50 into 7..47 and 13..53. A negative shift swaps the sides: -2 turns
// 20..30 into 22..32 and 18..28.
const CopyCase copyCases[] = {
    {3, {10, 10, 50, 30}, {7, 10, 47, 30}, {13, 10, 53, 30}},
    {0, {10, 10, 50, 30}, {10, 10, 50, 30}, {10, 10, 50, 30}},
    {-2, {20, 5, 30, 15}, {22, 5, 32, 15}, {18, 5, 28, 15}},
};

TEST_F(StereoRects, RefreshCopiesTheLeftEyePixelsToTheShiftedPlace)
{
    MakeEyes();
    for (const auto& c : copyCases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift);
        // Blacked again for each case, or pixels copied by the case before would show outside the
        // new rectangle.
        WriteCanvas(right, std::vector<std::uint32_t>(60 * 40, 0));
        StereoRect s;
        host.InitStereoRect(&s, c.shift, c.given.left, c.given.top, c.given.right, c.given.bottom);
        // Empties the update region, so that UpdateRect below sees what the refresh alone
        // invalidated.
        ValidateRect(GetOutputWindow(), nullptr);
        host.RefreshStereoRect(&s, -1);

        Pixels leftPixels = ReadCanvas(left);
        Pixels rightPixels = ReadCanvas(right);
        // Twice the shift: 13 - 7 = 6 in the first case, so right pixel 13 must equal left pixel
        // 7. In the last case it is -4.
        int dx = c.rightEye.left - c.leftEye.left;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                std::uint32_t expected = Inside(x, y, c.rightEye) ? leftPixels.At(x - dx, y) : 0;
                ASSERT_EQ(rightPixels.At(x, y), expected) << "pixel " << x << "," << y;
            }
        }
        RECT update = UpdateRect();
        // One region spans both eyes, from 7 to 53 for shift 3.
        EXPECT_EQ(update.left, std::min(c.leftEye.left, c.rightEye.left));
        EXPECT_EQ(update.right, std::max(c.leftEye.right, c.rightEye.right));
        EXPECT_EQ(update.top, c.given.top);
        EXPECT_EQ(update.bottom, c.given.bottom);
    }
}

TEST_F(StereoRects, ParallaxZeroComposesWithoutDepth)
{
    LoadFixturePlugin();
    MakeEyes();
    StereoRect s;
    host.InitStereoRect(&s, 0, 0, 0, 60, 40);
    host.RefreshStereoRect(&s, -1);
    Pixels screen = ReadOutputFromScreen();
    Pixels leftPixels = ReadCanvas(left);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            std::uint32_t p = screen.At(x, y);
            std::uint32_t l = leftPixels.At(x, y);
            // Whole-number division rounds down, so a white pixel gives 765 * 255 / 768 = 254 and
            // not 255.
            unsigned grey = ((l & 0xFF) + ((l >> 8) & 0xFF) + ((l >> 16) & 0xFF)) * 255 / 768;
            // Both eyes alike: red from the left, green and blue from the right, all one level.
            ASSERT_EQ(p, grey | grey << 8 | grey << 16) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(StereoRects, WithoutRightEyeRefreshIsTheCanvasRefresh)
{
    left = host.CreateCanvasBitmap(60, 40);
    host.SelectCanvas(left, 0);
    host.CreateObjectTable(1);
    // RGB puts blue into the high byte of a COLORREF, while a canvas pixel has it in the low byte;
    // the fill therefore reads back as 0x000000FF.
    host.StoreObject1(0, CreateSolidBrush(RGB(0, 0, 255)));
    StereoRect s;
    host.InitStereoRect(&s, 2, 10, 10, 20, 20);
    ValidateRect(GetOutputWindow(), nullptr);
    host.RefreshStereoRect(&s, 0);
    Pixels pixels = ReadCanvas(left);
    EXPECT_EQ(pixels.At(8, 10), 0x000000FFu) << "filled at the left-eye rectangle (8, 10, 18, 20)";
    EXPECT_EQ(pixels.At(18, 10), 0u);
    // The region ends at 18. Had the right eye been counted, with its rectangle at 12..22, it
    // would reach 22.
    RECT update = UpdateRect();
    EXPECT_EQ(update.left, 8);
    EXPECT_EQ(update.right, 18);
}

TEST_F(StereoRects, ViewSpecIsTakenAsTheStereoRectAtItsHead)
{
    left = host.CreateCanvasBitmap(60, 40);
    host.SelectCanvas(left, 0);
    ViewSpec view = {};
    host.SetViewProjection(&view, 1, 4, 3, 1, 10);
    auto* head = reinterpret_cast<StereoRect*>(&view);
    host.InitStereoRect(head, 3, 10, 10, 50, 50);
    EXPECT_EQ(view.parallax, 6);
    EXPECT_EQ(view.rect.left, 7);
    // Shift 1 adds 2 to the parallax, and the left eye moves by 2 - 1, from 7 to 8. Flattening
    // then adds half the parallax, the 4 it returns, and gives 12. Vertically there is just 10 + 3
    // = 13.
    host.MoveStereoRect(head, 1, 2, 3);
    EXPECT_EQ(view.parallax, 8);
    EXPECT_EQ(host.FlattenStereoRect(head), 4);
    EXPECT_EQ(view.rect.left, 12);
    EXPECT_EQ(view.rect.top, 13);

    ASSERT_EQ(host.CreateRectStack(1), 1);
    EXPECT_EQ(host.PushStereoRect(head), 1);
    host.CopyStereoRect(head, nullptr);
    EXPECT_EQ(view.rect.right, 60) << "the whole canvas";
    EXPECT_EQ(host.PopStereoRect(head), 1);
    EXPECT_EQ(view.rect.left, 12);
    EXPECT_EQ(view.orthographic, 1);
    EXPECT_EQ(view.width, 4.0);
    EXPECT_EQ(view.zFar, 10.0) << "the projection fields are never touched";
}

TEST_F(StereoRects, CopyAndNullPushUseTheWholeCanvas)
{
    StereoRect dst = {9, {1, 2, 3, 4}};
    EXPECT_EQ(host.CopyStereoRect(&dst, nullptr), nullptr) << "no canvas";
    EXPECT_EQ(dst.parallax, 9);
    StereoRect src = {5, {6, 7, 8, 9}};
    EXPECT_EQ(host.CopyStereoRect(&dst, &src), &dst);
    EXPECT_EQ(dst.rect.bottom, 9);

    ASSERT_EQ(host.CreateRectStack(2), 1);
    EXPECT_EQ(host.PushStereoRect(&src), 1);
    StereoRect out;
    host.PopStereoRect(&out);
    // The slot popped above still holds src, and a null push leaves it so; hence the parallax of 5
    // below.
    EXPECT_EQ(host.PushStereoRect(nullptr), 1) << "without a canvas the entry keeps its contents";
    EXPECT_EQ(host.PopStereoRect(&out), 1);
    EXPECT_EQ(out.parallax, 5);

    left = host.CreateCanvasBitmap(60, 40);
    host.SelectCanvas(left, 0);
    // With a canvas selected, a null push stores parallax 0 and the canvas size. It goes in first,
    // so it comes out second, after src.
    EXPECT_EQ(host.PushStereoRect(nullptr), 1);
    EXPECT_EQ(host.PushStereoRect(&src), 1);
    EXPECT_EQ(host.PushStereoRect(&src), 0) << "full";
    EXPECT_EQ(host.PopStereoRect(&out), 1);
    EXPECT_EQ(host.PopStereoRect(&out), 1);
    EXPECT_EQ(out.parallax, 0);
    EXPECT_EQ(out.rect.right, 60);
    EXPECT_EQ(out.rect.bottom, 40);
    EXPECT_EQ(host.PopStereoRect(&out), 0) << "empty";
}

}  // namespace
