// Canvas bitmaps: creation, duplication, the current and right-eye canvas.
#include <gtest/gtest.h>

#include "tests/win/services/service_session.h"

using ServiceCanvas = ServiceSession;

// Checks the state a fresh canvas starts in: its bitmap is already selected into its context,
// previous is filled in, and its pixels are all zero.
TEST_F(ServiceCanvas, NewCanvasReadsBackBlackWithItsBitmapSelected)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(37, 23);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 37);
    EXPECT_EQ(canvas->height, 23);
    EXPECT_NE(canvas->previous, nullptr);
    EXPECT_EQ(GetCurrentObject(canvas->dc, OBJ_BITMAP), canvas->bitmap);
    Pixels pixels = ReadCanvas(canvas);
    // The width is asserted before the loop because an empty read would let the loop pass without
    // checking a pixel.
    ASSERT_EQ(pixels.width, 37);
    for (std::uint32_t pixel : pixels.bgrx)
        ASSERT_EQ(pixel, 0u);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceCanvas, DeleteReleasesTheContextAndTheBitmap)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(8, 8);
    ASSERT_NE(canvas, nullptr);
    // Both handles are copied out so that the canvas record need not be read after it has been
    // deleted.
    HDC dc = canvas->dc;
    HBITMAP bitmap = canvas->bitmap;
    host.DeleteCanvasBitmap(canvas);
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which is how these
    // tests observe a deletion.
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    host.DeleteCanvasBitmap(nullptr);
}

TEST_F(ServiceCanvas, DuplicateCopiesPixelsOnlyWhenAsked)
{
    EXPECT_EQ(host.DuplicateCanvas(1), nullptr) << "no current canvas";
    CanvasBitmap* canvas = host.CreateCanvasBitmap(20, 15);
    // A new canvas is black, so without a pattern a real copy and a blank duplicate would look the
    // same.
    WriteCanvas(canvas, PatternPixels(20, 15, 11));
    host.SelectCanvas(canvas, 0);

    CanvasBitmap* withPixels = host.DuplicateCanvas(1);
    CanvasBitmap* blank = host.DuplicateCanvas(0);
    ASSERT_NE(withPixels, nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(ReadCanvas(withPixels).bgrx, ReadCanvas(canvas).bgrx);
    EXPECT_EQ(blank->width, 20);
    EXPECT_EQ(blank->height, 15);
    for (std::uint32_t pixel : ReadCanvas(blank).bgrx)
        ASSERT_EQ(pixel, 0u);
    EXPECT_EQ(host.GetCanvas(), canvas) << "duplicating does not select";

    host.DeleteCanvasBitmap(withPixels);
    host.DeleteCanvasBitmap(blank);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceCanvas, CanvasRectCopiesTheInputOrGivesTheWholeCanvas)
{
    RECT out = {1, 2, 3, 4};
    EXPECT_EQ(host.GetCanvasRect(&out, nullptr), nullptr);
    EXPECT_EQ(out.right, 3) << "out is left alone without a canvas";

    // There is still no current canvas here: a given input rectangle is copied without one.
    RECT in = {5, 6, 7, 8};
    EXPECT_EQ(host.GetCanvasRect(&out, &in), &out);
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.bottom, 8);

    CanvasBitmap* canvas = host.CreateCanvasBitmap(31, 17);
    host.SelectCanvas(canvas, 0);
    // With no input the answer starts at the origin with exclusive right and bottom edges, so a 31
    // by 17 canvas gives {0, 0, 31, 17}.
    EXPECT_EQ(host.GetCanvasRect(&out, nullptr), &out);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.right, 31);
    EXPECT_EQ(out.bottom, 17);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceCanvas, DeletingTheCurrentOrRightEyeCanvasForgetsIt)
{
    LoadFixturePlugin();
    CanvasBitmap* left = host.CreateCanvasBitmap(20, 20);
    CanvasBitmap* right = host.CreateCanvasBitmap(20, 20);
    host.SelectCanvas(left, 0);
    host.SelectRightEyeCanvas(right);
    EXPECT_EQ(host.GetCanvas(), left);
    EXPECT_EQ(host.GetRightEyeCanvas(), right);

    // Neither canvas is deselected first. Deletion itself has to clear the host's pointer, or the
    // getter would go on returning a deleted canvas.
    host.DeleteCanvasBitmap(right);
    EXPECT_EQ(host.GetRightEyeCanvas(), nullptr);
    host.DeleteCanvasBitmap(left);
    EXPECT_EQ(host.GetCanvas(), nullptr);
    // The painter now finds nothing to read and shows grey.
    Pixels screen = ReadOutputFromScreen();
    // The point (5, 5) lies inside the 20 by 20 area the canvas covered. A canvas still being
    // painted would show black there.
    EXPECT_EQ(screen.At(5, 5), kGreyPixel);
}

TEST_F(ServiceCanvas, RefreshWithoutCanvasFailsAndWithOneMarksItsArea)
{
    EXPECT_EQ(host.RefreshCanvasRect(nullptr, -1), 0);

    CanvasBitmap* canvas = host.CreateCanvasBitmap(40, 30);
    host.SelectCanvas(canvas, 0);
    HWND output = host.GetOutputWindow();
    // Clears any pending update area, so the rectangle read below comes from the refresh alone.
    ValidateRect(output, nullptr);
    EXPECT_NE(host.RefreshCanvasRect(nullptr, -1), 0);
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(output, &update, FALSE));
    EXPECT_EQ(update.right, 40);
    EXPECT_EQ(update.bottom, 30);
    for (std::uint32_t pixel : ReadCanvas(canvas).bgrx)
        ASSERT_EQ(pixel, 0u) << "filled nothing";
    host.DeleteCanvasBitmap(canvas);
}
