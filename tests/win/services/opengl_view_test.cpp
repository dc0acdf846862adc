// OpenGL views drawn into the canvases, checked in the pixels that arrive:
// projections, the two-eye pass with its camera offset, the flat copy into
// the right eye, and the context's life with the canvas selection.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "host/services/anaglyph.h"
#include "host/services/opengl_view.h"
#include "host/services/picture.h"
#include "tests/win/services/service_session.h"
#include "tests/win/support/leak_check.h"

namespace {

// Pixels::At gives 0x00RRGGBB with a clear top byte, so raw bgrx values are masked with this same
// number before they are compared with what At returns.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Call it only between BeginView and EndView, while a context is current. In a two-eye view the
// clear is recorded with the drawing after it, so both eyes start from black.
void ClearBlack()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void WhiteQuad(double x0, double y0, double x1, double y1, double z)
{
    // The corners run counter-clockwise from (x0, y0). OpenGL's camera looks down the negative z
    // axis, so z must lie between -zNear and -zFar for the quad to show: -5 fits near 1 and far
    // 10.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x0, y1, z);
    glEnd();
}

// The white pixels of one row, left to right, or of one column, top to bottom.
std::vector<int> LitAlong(const Pixels& pixels, int row, int column)
{
    std::vector<int> lit;
    // A row of 0 or more selects the row scan and column is then ignored; a negative row selects
    // the column scan. LitColumns and LitRows pass -1 for the side they don't use.
    const int length = row >= 0 ? pixels.width : pixels.height;
    for (int i = 0; i < length; ++i) {
        if (pixels.At(row >= 0 ? i : column, row >= 0 ? row : i) == kWhite)
            lit.push_back(i);
    }
    return lit;
}

std::vector<int> LitColumns(const Pixels& pixels, int row) { return LitAlong(pixels, row, -1); }
std::vector<int> LitRows(const Pixels& pixels, int column) { return LitAlong(pixels, -1, column); }

ViewSpec WholeView(HostServiceTable& host, int parallax, int orthographic, double width, double height, double zNear,
                   double zFar)
{
    ViewSpec view = {};
    // The cast needs the StereoRect fields to stand at the start of ViewSpec. With no source
    // rectangle the view is expected to cover the whole selected canvas, so tests that draw select
    // the canvas first.
    host.CopyStereoRect(reinterpret_cast<StereoRect*>(&view), nullptr);
    // Set after the rectangle call, which may write this field too.
    view.parallax = parallax;
    host.SetViewProjection(&view, orthographic, width, height, zNear, zFar);
    return view;
}

class OpenGLView : public ServiceSession {
protected:
    // The tests that build canvases of other sizes or in another order store them here as well, so
    // TearDown releases them.
    CanvasBitmap* left = nullptr;
    CanvasBitmap* right = nullptr;

    // A 40 x 30 canvas with OpenGL and, when asked, a right-eye canvas.
    void MakeCanvases(bool withRightEye)
    {
        // A failed ASSERT leaves only this method, not the test that called it. The right eye is
        // chosen after the OpenGL canvas here; RightEyeChosenBeforeTheOpenGLCanvasIsDrawnToo
        // covers the reverse order.
        left = host.CreateCanvasBitmap(40, 30);
        ASSERT_NE(left, nullptr);
        host.SelectCanvas(left, 1);
        if (withRightEye) {
            right = host.CreateCanvasBitmap(40, 30);
            ASSERT_NE(right, nullptr);
            host.SelectRightEyeCanvas(right);
        }
    }

    void DropCanvases()
    {
        // Both canvases are deselected before they are deleted, so the host holds no selection
        // that points to a deleted bitmap. Tests with one canvas or none come through here with
        // null pointers.
        host.SelectRightEyeCanvas(nullptr);
        host.SelectCanvas(nullptr, 0);
        host.DeleteCanvasBitmap(left);
        host.DeleteCanvasBitmap(right);
        // TearDown calls this again after a test that has already dropped its canvases; the null
        // pointers keep the bitmaps from being deleted twice.
        left = right = nullptr;
    }

    void TearDown() override
    {
        // The canvases go first, while the session that made them is still up.
        DropCanvases();
        ServiceSession::TearDown();
    }
};

struct ProjectionCase {
    const char* name;
    int orthographic;
    double quadZ;
    // Column by column, as glGetDoublev returns it: the translation in z is element 14, for
    // example -(10 + 1) / (10 - 1) = -11/9 for the orthographic case.
    double matrix[16];                         // what glOrtho or glFrustum (-2, 2, -1.5, 1.5, 1, 10) make
    int litLeft, litRight, litTop, litBottom;  // canvas pixels of the quad (0, 0)-(2, 1.5), exclusive
};

// In the perspective case the quad's right edge is at column 20 + 20 * 2/4 = 30. Its top is half
// way up, 7.5 rows above the middle, which puts the edge on the centre of row 7; that row stays
// dark and the lit rows start at 8.
const ProjectionCase projectionCases[] = {
    {"orthographic", 1, -5.0, {0.5, 0, 0, 0, 0, 2.0 / 3, 0, 0, 0, 0, -2.0 / 9, 0, 0, 0, -11.0 / 9, 1}, 20, 40, 0, 15},
    // At z = -2 the near plane's half-width 2 spans 4 units: x 0..2 reaches half way to the edge.
    {"perspective", 0, -2.0, {0.5, 0, 0, 0, 0, 2.0 / 3, 0, 0, 0, 0, -11.0 / 9, -1, 0, 0, -20.0 / 9, 0}, 20, 30, 8, 15},
};

TEST_F(OpenGLView, ProjectionExamplesGiveTheirPicture)
{
    MakeCanvases(false);
    for (const auto& c : projectionCases) {
        SCOPED_TRACE(c.name);
        ViewSpec view = WholeView(host, 0, c.orthographic, 4, 3, 1, 10);
        ASSERT_EQ(host.BeginView(&view, 0, 1.0), 1);
        double matrix[16];
        // The matrix can be read only while the view is open, because EndView leaves no context
        // current.
        glGetDoublev(GL_PROJECTION_MATRIX, matrix);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix[i], c.matrix[i], 1e-6) << "element " << i;
        ClearBlack();
        WhiteQuad(0, 0, 2, 1.5, c.quadZ);
        host.EndView();

        Pixels pixels = ReadCanvas(left);
        int wrong = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= c.litLeft && x < c.litRight && y >= c.litTop && y < c.litBottom;
                // The count goes up for each wrong pixel, but only the first three are printed, so
                // a shifted picture doesn't bury the log under 1200 lines.
                if ((pixels.At(x, y) == kWhite) != inside && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels.At(x, y);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(OpenGLView, ViewportCountsRowsFromTheCanvasBottom)
{
    MakeCanvases(false);
    ViewSpec view = WholeView(host, 0, 1, 2, 2, 1, 10);
    // Replaces the whole-canvas rectangle of WholeView by the 20 x 10 at the origin. OpenGL's rows
    // 0 to 9 are the canvas rows 29 down to 20.
    host.InitStereoRect(reinterpret_cast<StereoRect*>(&view), 0, 0, 0, 20, 10);
    ASSERT_EQ(host.BeginView(&view, 0, 1.0), 1);
    ClearBlack();
    WhiteQuad(-1, -1, 1, 1, -5);  // fills the viewport
    host.EndView();
    Pixels pixels = ReadCanvas(left);
    EXPECT_EQ(pixels.At(5, 25), kWhite) << "the viewport's 20 x 10 lie at the bottom left";
    // Row 5 would be lit if the viewport were counted from the top; column 25 in the next check
    // lies to the right of the viewport.
    EXPECT_EQ(pixels.At(5, 5), 0u);
    EXPECT_EQ(pixels.At(25, 25), 0u);
}

struct EyeCase {
    int parallax;
    double depthFactor;
    double zNear;
    std::vector<int> leftColumns;
    std::vector<int> rightColumns;
};

// An orthographic view 40 units wide on 40 pixels: a unit is a pixel, so a
// quad on x -1..1 lights columns 19 and 20 as OpenGL's own camera sees it;
// a camera at x = c moves it by -c, the right eye's viewport by the parallax.
const EyeCase eyeCases[] = {
    {10, 2.0, 1.0, {29, 30}, {19, 20}},  // cameras at -10 and 10
    {11, 2.0, 1.0, {29, 30}, {20, 21}},  // half-parallax truncated to 5: the same cameras
    {10, 2.0, 2.0, {24, 25}, {24, 25}},  // cameras at -5 and 5: no depth
    {0, 2.0, 1.0, {19, 20}, {19, 20}},   // both eyes see one picture
    {-6, 1.0, 1.0, {16, 17}, {16, 17}},  // half -3: cameras at 3 and -3
};

TEST_F(OpenGLView, StereoPassPlacesTheCamerasByTheParallax)
{
    MakeCanvases(true);
    for (const auto& c : eyeCases) {
        SCOPED_TRACE(testing::Message() << "parallax " << c.parallax << " near " << c.zNear);
        ViewSpec view = WholeView(host, c.parallax, 1, 40, 30, c.zNear, 10);
        ASSERT_EQ(host.BeginView(&view, 1, c.depthFactor), 1);
        ClearBlack();
        // The quad spans the full height of the view, so row 15 stands for any other row.
        WhiteQuad(-1, -15, 1, 15, -5);
        host.EndView();
        // The canvases are read after EndView, since a two-eye view is drawn into them only when
        // the recorded list is replayed.
        EXPECT_EQ(LitColumns(ReadCanvas(left), 15), c.leftColumns);
        EXPECT_EQ(LitColumns(ReadCanvas(right), 15), c.rightColumns);
        EXPECT_EQ(openGLState.displayList, 0u) << "the list is deleted after the replay";
    }
}

TEST_F(OpenGLView, WithoutStereoTheLeftEyeIsCopiedShifted)
{
    MakeCanvases(true);
    WriteCanvas(right, PatternPixels(40, 30, 3));
    // Taken before the view, so that pixels outside the copied rectangle can be compared with what
    // the right canvas held.
    std::vector<std::uint32_t> before = ReadCanvas(right).bgrx;
    ViewSpec view = WholeView(host, 6, 1, 40, 30, 1, 10);
    host.InitStereoRect(reinterpret_cast<StereoRect*>(&view), 0, 5, 5, 25, 25);
    // InitStereoRect has just set the parallax to its own argument, 0, so the 6 must be put back.
    view.parallax = 6;
    ASSERT_EQ(host.BeginView(&view, 0, 2.0), 1);
    EXPECT_EQ(openGLState.displayList, 0u) << "nothing is recorded";
    ClearBlack();
    WhiteQuad(-20, -15, 0, 15, -5);  // the left half of the canvas
    host.EndView();

    Pixels leftPixels = ReadCanvas(left);
    Pixels rightPixels = ReadCanvas(right);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The view's columns 5 to 24 land on 11 to 30 of the right eye, 6 further right, and
            // the rows stay the same. Everything around them keeps the pattern.
            bool copied = x >= 11 && x < 31 && y >= 5 && y < 25;
            std::uint32_t expected = copied ? leftPixels.At(x - 6, y) : before[y * 40 + x] & 0x00FFFFFF;
            ASSERT_EQ(rightPixels.At(x, y), expected) << "pixel " << x << "," << y;
        }
    }
    // Makes sure the copy carried a picture and not plain black: column 11 comes from column 5, in
    // the lit half of the viewport, and column 30 from column 24, in the dark half.
    EXPECT_EQ(rightPixels.At(11, 10), kWhite);
    EXPECT_EQ(rightPixels.At(30, 10), 0u);
}

TEST_F(OpenGLView, EndViewMarksTheViewAndItsRightEyeCopyForRedrawing)
{
    MakeCanvases(true);
    HWND output = host.GetOutputWindow();
    ViewSpec view = WholeView(host, 4, 1, 40, 30, 1, 10);
    // The argument 2 replaces the parallax of 4 given to WholeView. The rectangle is 10 to 20, so
    // the marked area runs from 10 - 2 = 8 to 20 + 2 = 22.
    host.InitStereoRect(reinterpret_cast<StereoRect*>(&view), 2, 10, 10, 20, 20);
    // Empties the update region left by selecting the canvases, so that what GetUpdateRect finds
    // was added by the view.
    ValidateRect(output, nullptr);
    ASSERT_EQ(host.BeginView(&view, 1, 1.0), 1);
    host.EndView();
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(output, &update, FALSE));
    EXPECT_EQ(update.left, 8);
    EXPECT_EQ(update.right, 22) << "both copies";
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.bottom, 20);
}

TEST_F(OpenGLView, CurrentViewOnlyBetweenBeginAndEnd)
{
    MakeCanvases(false);
    ViewSpec view = WholeView(host, 0, 1, 4, 3, 1, 10);
    EXPECT_EQ(host.GetCurrentView(), nullptr);
    ASSERT_EQ(host.BeginView(&view, 1, 1.0), 1);
    // The host hands back the caller's own pointer, not a copy, so a ViewSpec has to live until
    // its EndView.
    EXPECT_EQ(host.GetCurrentView(), &view);
    EXPECT_NE(wglGetCurrentContext(), nullptr);
    host.EndView();
    EXPECT_EQ(host.GetCurrentView(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    host.EndView();  // outside a view: nothing
}

TEST_F(OpenGLView, BeginViewRefusesWithoutViewCanvasOrContext)
{
    ViewSpec view = WholeView(host, 0, 1, 4, 3, 1, 10);
    EXPECT_EQ(host.BeginView(&view, 0, 1.0), 0) << "no canvas";
    MakeCanvases(false);
    EXPECT_EQ(host.BeginView(nullptr, 0, 1.0), 0) << "no view";
    ASSERT_TRUE(HasOpenGLContext());

    CanvasBitmap* plain = host.CreateCanvasBitmap(40, 30);
    // The context belongs to the canvas selection: choosing a canvas with 0 as the second argument
    // ends it, although the OpenGL canvas in left still exists.
    host.SelectCanvas(plain, 0);
    EXPECT_FALSE(HasOpenGLContext()) << "selecting without OpenGL deletes the context";
    EXPECT_EQ(host.BeginView(&view, 0, 1.0), 0);
    EXPECT_EQ(host.GetCurrentView(), nullptr);
    // TearDown knows only left and right, so this canvas is deselected and deleted here.
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(plain);
}

TEST_F(OpenGLView, CanvasesGetAPixelFormatThatDrawsToBitmaps)
{
    MakeCanvases(true);
    for (CanvasBitmap* canvas : {left, right}) {
        int format = GetPixelFormat(canvas->dc);
        ASSERT_NE(format, 0);
        PIXELFORMATDESCRIPTOR description = {};
        DescribePixelFormat(canvas->dc, format, sizeof description, &description);
        EXPECT_TRUE(description.dwFlags & PFD_SUPPORT_OPENGL);
        // With a back buffer the drawing would wait for a swap, and GDI reading the canvas after
        // EndView would miss it.
        EXPECT_FALSE(description.dwFlags & PFD_DOUBLEBUFFER);
        EXPECT_TRUE(description.dwFlags & (PFD_DRAW_TO_BITMAP | PFD_DRAW_TO_WINDOW));
    }
}

TEST_F(OpenGLView, CanvasSelectedInsideAViewIsLeftAsItWas)
{
    MakeCanvases(false);
    ViewSpec view = WholeView(host, 0, 1, 4, 3, 1, 10);
    ASSERT_EQ(host.BeginView(&view, 0, 1.0), 1);
    CanvasBitmap* plain = host.CreateCanvasBitmap(40, 30);
    WriteCanvas(plain, PatternPixels(40, 30, 9));
    // EndView runs with another canvas selected than BeginView saw. It must close the view without
    // writing to the new canvas, and the pattern would show any such write.
    std::vector<std::uint32_t> before = ReadCanvas(plain).bgrx;
    host.SelectCanvas(plain, 0);  // deletes the context in the middle of the view
    host.EndView();
    EXPECT_EQ(host.GetCurrentView(), nullptr);
    EXPECT_EQ(ReadCanvas(plain).bgrx, before);
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(plain);
}

TEST_F(OpenGLView, RightEyeChosenBeforeTheOpenGLCanvasIsDrawnToo)
{
    right = host.CreateCanvasBitmap(40, 30);
    host.SelectRightEyeCanvas(right);
    left = host.CreateCanvasBitmap(40, 30);
    host.SelectCanvas(left, 1);
    // The same numbers as the first row of eyeCases, so both canvases must show the same columns
    // whichever was selected first.
    ViewSpec view = WholeView(host, 10, 1, 40, 30, 1, 10);
    ASSERT_EQ(host.BeginView(&view, 1, 2.0), 1);
    ClearBlack();
    WhiteQuad(-1, -15, 1, 15, -5);
    host.EndView();
    EXPECT_EQ(LitColumns(ReadCanvas(left), 15), (std::vector<int>{29, 30}));
    EXPECT_EQ(LitColumns(ReadCanvas(right), 15), (std::vector<int>{19, 20}));
}

// The whole numbers from first to last, both included; empty when last is smaller.
std::vector<int> Span(int first, int last)
{
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

TEST_F(OpenGLView, EyesOfTwoSizesAreEachDrawnUpright)
{
    left = host.CreateCanvasBitmap(40, 30);
    right = host.CreateCanvasBitmap(60, 20);
    host.SelectCanvas(left, 1);
    host.SelectRightEyeCanvas(right);
    // The second frame starts from the state the first one leaves behind, so a viewport or size
    // kept from the other eye would show there.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ViewSpec view = WholeView(host, 10, 1, 40, 30, 1, 10);
        ASSERT_EQ(host.BeginView(&view, 1, 2.0), 1);
        ClearBlack();
        WhiteQuad(-1, -15, 1, 0, -5);  // the view's lower half: OpenGL's rows 0 to 14
        host.EndView();
        // OpenGL's row r is canvas row 29 - r on the left and 19 - r on the right, so rows 0 to 14
        // become 15 to 29 and 5 to 19. The columns tested, 29 and 19, are lit ones.
        EXPECT_EQ(LitRows(ReadCanvas(left), 29), Span(15, 29));
        EXPECT_EQ(LitRows(ReadCanvas(right), 19), Span(5, 19)) << "OpenGL's rows counted from this canvas's bottom";
        EXPECT_EQ(LitColumns(ReadCanvas(right), 10), (std::vector<int>{19, 20}));
    }
}

const CanvasKind canvasKinds[] = {CanvasKind::asMade, CanvasKind::compatibleBitmap};

// After each two-eye view, and GDI drawing into both canvases after it, the
// canvases hold both, and the screen, a saved picture and a copy of the
// canvas show what the canvases hold: the anaglyph of the latest frame.
TEST_F(OpenGLView, ScreenPictureAndCopyShowTheViewAndTheDrawingAfterIt)
{
    // Without a plug-in the output area shows only grey, and the screen could not be compared with
    // the canvases.
    LoadFixturePlugin();
    for (CanvasKind kind : canvasKinds) {
        SCOPED_TRACE(CanvasKindName(kind));
        MakeCanvases(true);
        MakeCanvasKind(left, kind);
        MakeCanvasKind(right, kind);
        HBRUSH green = CreateSolidBrush(RGB(10, 200, 30));
        HBRUSH violet = CreateSolidBrush(RGB(150, 20, 240));
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            ViewSpec view = WholeView(host, 10, 1, 40, 30, 1, 10);
            ASSERT_EQ(host.BeginView(&view, 1, 2.0), 1);
            ClearBlack();
            // The quad moves 4 pixels a frame and the labels change by one, so a picture left over
            // from an earlier frame fails the comparison.
            WhiteQuad(-1 + 4 * frame, -15, 1 + 4 * frame, 15, -5);
            host.EndView();
            const RECT labels[] = {{2 + frame, 3, 12, 9}, {25, 12, 33 + frame, 18}};
            FillRect(left->dc, &labels[0], green);
            FillRect(right->dc, &labels[1], violet);

            const Pixels leftPixels = ReadCanvas(left);
            const Pixels rightPixels = ReadCanvas(right);
            // Row 25 lies below both labels, which end at rows 9 and 18, so only the quad can be
            // lit there.
            EXPECT_EQ(LitColumns(leftPixels, 25), (std::vector<int>{29 + 4 * frame, 30 + 4 * frame}));
            EXPECT_EQ(LitColumns(rightPixels, 25), (std::vector<int>{19 + 4 * frame, 20 + 4 * frame}));
            EXPECT_EQ(leftPixels.At(5, 5), 0x000AC81Eu) << "GDI drawing after the view";
            EXPECT_EQ(rightPixels.At(30, 15), 0x009614F0u);

            const Pixels screen = ReadOutputFromScreen();
            std::vector<std::uint32_t> picture(40 * 30);
            ASSERT_TRUE(ReadShownPictureRows(0, 30, picture.data()));
            CanvasBitmap* copy = host.DuplicateCanvas(1);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(ReadCanvas(copy).bgrx, leftPixels.bgrx);
            host.DeleteCanvasBitmap(copy);
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const std::uint32_t composed =
                        TintPixel(leftPixels.At(x, y), 0x000000FF) | TintPixel(rightPixels.At(x, y), 0x00FFFF00);
                    ASSERT_EQ(screen.At(x, y), composed) << "screen at " << x << "," << y;
                    ASSERT_EQ(picture[y * 40 + x] & 0x00FFFFFF, composed) << "picture at " << x << "," << y;
                }
            }
        }
        DeleteObject(green);
        DeleteObject(violet);
        DropCanvases();
    }
}

// What a plug-in sees of a canvas through GetObject: a bitmap of its size in
// the display's 32-bit format.
TEST_F(OpenGLView, CanvasBitmapsHaveTheirSizeInTheDisplaysFormat)
{
    MakeCanvases(true);
    HDC screen = GetDC(nullptr);
    const int displayBits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    for (CanvasBitmap* canvas : {left, right}) {
        BITMAP description = {};
        // GetObject returns the number of bytes it wrote, and 0 on failure.
        ASSERT_EQ(GetObject(canvas->bitmap, sizeof description, &description), static_cast<int>(sizeof description));
        EXPECT_EQ(description.bmWidth, 40);
        EXPECT_EQ(description.bmHeight, 30);
        EXPECT_EQ(description.bmPlanes, 1);
        EXPECT_EQ(description.bmBitsPixel, displayBits);
        // The bitmap must still be selected into the canvas's own device context, since drawing
        // through dc reaches whichever bitmap is selected there.
        EXPECT_EQ(GetCurrentObject(canvas->dc, OBJ_BITMAP), canvas->bitmap);
    }
}

// An object in ten views counts, and memory from half a kilobyte a view: a
// display list left behind would add more than a kilobyte each time.
double ViewLeakMinimum(ResourceKind kind) { return kind == ResourceKind::PrivateBytes ? 512.0 : 0.1; }

TEST_F(OpenGLView, ViewsLeaveGdiObjectsAndMemoryFlat)
{
    const double before = CountResources().gdiObjects;
    // Proves that the counter works before its result is relied on: a counter blind to brushes
    // would report no leak whatever the views did.
    HBRUSH brushes[100];
    for (HBRUSH& brush : brushes)
        brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_EQ(CountResources().gdiObjects, before + 100) << "the counter sees every object";
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    ASSERT_EQ(CountResources().gdiObjects, before);

    MakeCanvases(true);
    // The first views grow the drawing library's pools once.
    EXPECT_EQ(LeaksOver(200, 300, [this](int i) {
        // i % 2 switches between the flat copy and the recorded two-eye pass, so both paths are
        // measured. The 20 quads give a list 80 vertices, enough for one left behind to pass the
        // 512-byte limit.
        ViewSpec view = WholeView(host, 4, 0, 2, 1.5, 1, 10);
        ASSERT_EQ(host.BeginView(&view, i % 2, 2.0), 1);
        ClearBlack();
        for (int quad = 0; quad < 20; ++quad)
            WhiteQuad(-1, -1, 1, quad / 20.0, -3);
        host.EndView();
    }, ViewLeakMinimum), "");
}

}  // namespace
