// The stereo.dll and oldtext.dll samples in the real host: what their
// pictures hold, and that loading them again and again leaks nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/services/old_graphics.h"
#include "host/services/opengl_view.h"
#include "tests/win/services/service_session.h"
#include "tests/win/support/leak_check.h"

namespace {

using SamplePlugins = ServiceSession;

// Pixels that differ inside the box, or in the whole picture.
int CountDiffering(const Pixels& a, const Pixels& b, RECT box = {0, 0, 1 << 20, 1 << 20})
{
    int differing = 0;
    for (int y = box.top; y < std::min<int>(box.bottom, a.height); ++y) {
        for (int x = box.left; x < std::min<int>(box.right, a.width); ++x)
            differing += a.At(x, y) != b.At(x, y);
    }
    return differing;
}

// The OpenGL view alone, between the title panel and the depth marks.
constexpr RECT kSceneOnly = {60, 60, 420, 340};

TEST_F(SamplePlugins, StereoShowsTwoDifferentEyesAndCommandsRedraw)
{
    ASSERT_EQ(LoadPlugin(ProgramPath("stereo.dll").c_str(), 0), 1);
    CanvasBitmap* left = host.GetCanvas();
    CanvasBitmap* right = host.GetRightEyeCanvas();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(HasOpenGLContext());
    Pixels leftPixels = ReadCanvas(left);
    Pixels rightPixels = ReadCanvas(right);
    EXPECT_GT(CountDiffering(leftPixels, rightPixels, kSceneOnly), 1000) << "the eyes see from two places";
    SIZE output = ClientSize(host.GetOutputWindow());
    EXPECT_EQ(output.cx, left->width) << "fitted to the canvas";
    EXPECT_EQ(output.cy, left->height);

    char flat[] = "p 0";
    SendCommand(flat);
    EXPECT_EQ(CountDiffering(ReadCanvas(left), ReadCanvas(right), kSceneOnly), 0) << "parallax 0: one picture";
    char turn[] = "a 10";
    SendCommand(turn);
    EXPECT_GT(CountDiffering(leftPixels, ReadCanvas(left)), 1000) << "the cube turned";
    ASSERT_EQ(UnloadPlugin(), 1);
}

// Each load makes two 480 x 360 canvases and a context: a leak of either
// shows as objects or hundreds of kilobytes a cycle.
TEST_F(SamplePlugins, LoadsOfStereoLeaveGdiObjectsAndMemoryFlat)
{
    std::string path = ProgramPath("stereo.dll");
    EXPECT_EQ(LeaksOver(20, 60, [&path](int) {
        ASSERT_EQ(LoadPlugin(path.c_str(), 0), 1);
        ASSERT_EQ(UnloadPlugin(), 1);
        PumpMessages();
    }), "");
}

TEST_F(SamplePlugins, OldTextPrintsTypedLinesOnItsSurface)
{
    ASSERT_EQ(LoadPlugin(ProgramPath("oldtext.dll").c_str(), 0), 1);
    ASSERT_NE(registeredSurface, nullptr);
    Pixels before = ReadOutputFromScreen();
    std::uint32_t backgroundPixel = before.At(before.width - 3, 3);
    EXPECT_NE(backgroundPixel, kGreyPixel) << "the surface is shown";
    for (int y = 0; y < before.height; ++y)
        ASSERT_EQ(before.At(before.width / 2, y), backgroundPixel) << "nothing printed yet, row " << y;

    TypeCommand("Hello   old   world");
    Pixels after = ReadOutputFromScreen();
    int textPixels = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x)
            textPixels += after.At(x, y) != backgroundPixel;
    }
    EXPECT_GT(textPixels, 50) << "the line is drawn at the top";
    EXPECT_EQ(registeredSurface->height, ClientSize(GetOutputWindow()).cy);
    ASSERT_EQ(UnloadPlugin(), 1);
    EXPECT_EQ(registeredSurface, nullptr);
}

}  // namespace
