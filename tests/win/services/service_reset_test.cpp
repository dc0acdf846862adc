// Unloading returns every piece of service state to its start value, even
// when the plug-in leaves all of it behind: canvases, an OpenGL context in
// the middle of a two-eye view, objects, a stack, a shown surface and an
// armed pause box.
#include <gtest/gtest.h>

#include "host/services/old_graphics.h"
#include "host/services/opengl_view.h"
#include "host/services/stereo.h"
#include "tests/win/services/service_session.h"

namespace {

using ServiceReset = ServiceSession;

TEST_F(ServiceReset, UnloadForgetsEverythingAPluginLeftBehind)
{
    LoadFixturePlugin();
    host.CreateObjectTable(2);
    HGDIOBJ brush = host.StoreObject1(0, CreateSolidBrush(RGB(1, 2, 3)));
    host.SelectChannel2(0);  // goes into the canvas when it is selected
    CanvasBitmap* left = host.CreateCanvasBitmap(40, 30);
    CanvasBitmap* right = host.CreateCanvasBitmap(40, 30);
    host.SelectCanvas(left, 1);
    host.SelectRightEyeCanvas(right);
    ASSERT_EQ(GetCurrentObject(left->dc, OBJ_BRUSH), brush);
    host.CreateRectStack(3);
    host.PushStereoRect(nullptr);
    host.SetAnaglyphColors(RGB(0, 255, 0), RGB(255, 0, 255));
    ViewSpec view = {};
    host.CopyStereoRect(reinterpret_cast<StereoRect*>(&view), nullptr);
    view.parallax = 4;
    host.SetViewProjection(&view, 1, 4, 3, 1, 10);
    ASSERT_EQ(host.BeginView(&view, 1, 1.0), 1);  // never ended: a list is open
    ASSERT_GT(openGLState.displayList, 0u);
    MemorySurface surface = {host.GetOutputWindow(), nullptr, nullptr, 20, 20};
    graphicsFunctionGroup.CreateSurface(&surface);
    graphicsFunctionGroup.ShowSurface(&surface);
    static const char match[] = "m", caption[] = "c", text[] = "t";
    host.SetPauseBox(match, caption, text);

    ASSERT_EQ(UnloadPlugin(), 1);
    EXPECT_EQ(currentCanvas, nullptr);
    EXPECT_EQ(rightEyeCanvas, nullptr);
    EXPECT_EQ(openGLState.context, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(openGLState.currentView, nullptr);
    EXPECT_EQ(openGLState.displayList, 0u);
    EXPECT_EQ(openGLState.stereoPass, 0);
    EXPECT_EQ(openGLState.eyeOffset, 0.0);
    EXPECT_EQ(objectTable.entries, nullptr);
    EXPECT_EQ(objectTable.size, 0);
    EXPECT_EQ(GetObjectType(brush), 0u) << "the table's objects are deleted, though the canvas still lives";
    for (const SelectionChannel& channel : selectionChannels) {
        EXPECT_EQ(channel.current, nullptr);
        EXPECT_EQ(channel.saved, nullptr);
    }
    EXPECT_EQ(rectStack.entries, nullptr);
    EXPECT_EQ(rectStack.capacity, 0);
    EXPECT_EQ(rectStack.top, 0);
    EXPECT_EQ(eyeColors.left, kDefaultLeftEyeColor);
    EXPECT_EQ(eyeColors.right, kDefaultRightEyeColor);
    EXPECT_EQ(registeredSurface, nullptr);

    // The next plug-in meets the start state through the table.
    LoadFixturePlugin();
    EXPECT_EQ(host.GetCanvas(), nullptr);
    EXPECT_EQ(host.GetRightEyeCanvas(), nullptr);
    EXPECT_EQ(host.GetObjectTableSize(), 0);
    EXPECT_EQ(host.PushStereoRect(nullptr), 0) << "no stack";
    EXPECT_EQ(host.GetCurrentView(), nullptr);
    EXPECT_EQ(host.BeginView(&view, 1, 1.0), 0) << "no canvas, no context";
    EXPECT_EQ(host.GetLeftEyeColor(), kDefaultLeftEyeColor);
    EXPECT_EQ(host.IsPauseBoxSet(), 0);
    EXPECT_EQ(host.GetPauseBoxMatch(), nullptr) << "no pointer into the unloaded plug-in";
    EXPECT_EQ(host.GetPauseBoxCaption(), nullptr);
    EXPECT_EQ(host.GetPauseBoxText(), nullptr);
    EXPECT_EQ(ReadOutputFromScreen().At(5, 5), kGreyPixel) << "neither canvas nor surface is shown";

    // The canvases and the surface were the plug-in's: only forgotten, still whole.
    EXPECT_EQ(GetObjectType(left->dc), static_cast<DWORD>(OBJ_MEMDC));
    host.DeleteCanvasBitmap(left);
    host.DeleteCanvasBitmap(right);
    graphicsFunctionGroup.DestroySurface(&surface);
}

}  // namespace
