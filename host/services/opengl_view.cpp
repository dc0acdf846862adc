#include "host/services/opengl_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "host/services/canvas.h"
#include "host/services/object_table.h"
#include "host/services/output_area.h"
#include "host/services/stereo.h"

OpenGLState openGLState = {};

namespace {

enum class RowOrder { unknown, asDrawn, upsideDown };

// Whether the platform hands OpenGL's rows to memory bitmaps bottom row
// first; it does not change while the program runs.
RowOrder glRowOrder = RowOrder::unknown;

bool ApplyPixelFormat(HDC dc, DWORD flags)
{
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0 || !SetPixelFormat(dc, chosen, &format))
        return false;
    DescribePixelFormat(dc, chosen, sizeof format, &format);
    return true;
}

// Renders one white row at OpenGL's bottom into a two-row bitmap and looks
// where it landed.
RowOrder ProbeRowOrder(HDC like)
{
    RowOrder order = RowOrder::asDrawn;
    HDC dc = CreateCompatibleDC(like);
    HBITMAP bitmap = CreateCompatibleBitmap(like, 1, 2);
    if (dc == nullptr || bitmap == nullptr) {
        if (dc != nullptr)
            DeleteDC(dc);
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return order;
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetHostPixelFormat(dc);
    HGLRC context = wglCreateContext(dc);
    HGLRC formerContext = wglGetCurrentContext();
    HDC formerDc = wglGetCurrentDC();
    if (context != nullptr && wglMakeCurrent(dc, context)) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        if (GetPixel(dc, 0, 0) == RGB(255, 255, 255) && GetPixel(dc, 0, 1) == RGB(0, 0, 0))
            order = RowOrder::upsideDown;
        wglMakeCurrent(formerDc, formerContext);
    }
    if (context != nullptr)
        wglDeleteContext(context);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return order;
}

// Turns the canvas's rows over in place.
void FlipCanvasRows(const CanvasBitmap* canvas)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvas->width;
    info.bmiHeader.biHeight = -canvas->height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC copyDc = CreateCompatibleDC(canvas->dc);
    if (copy != nullptr && copyDc != nullptr) {
        HGDIOBJ previous = SelectObject(copyDc, copy);
        BitBlt(copyDc, 0, 0, canvas->width, canvas->height, canvas->dc, 0, 0, SRCCOPY);
        GdiFlush();
        // Writing top-down rows back as if they were bottom-up turns them over.
        info.bmiHeader.biHeight = canvas->height;
        SetDIBitsToDevice(canvas->dc, 0, 0, canvas->width, canvas->height, 0, 0, 0, canvas->height, bits, &info,
                          DIB_RGB_COLORS);
        SelectObject(copyDc, previous);
    }
    if (copyDc != nullptr)
        DeleteDC(copyDc);
    if (copy != nullptr)
        DeleteObject(copy);
}

// Makes the context current on the target and sets the view's projection.
bool SetUpProjection(const CanvasBitmap* target, const ViewSpec& view)
{
    if (!wglMakeCurrent(target->dc, openGLState.context))
        return false;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double x = view.width / 2;
    double y = view.height / 2;
    if (view.orthographic != 0)
        glOrtho(-x, x, -y, y, view.zNear, view.zFar);
    else
        glFrustum(-x, x, -y, y, view.zNear, view.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

void SetViewport(const ViewSpec& view, int xShift)
{
    const RECT& r = view.rect;
    glViewport(xShift + r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void PlaceCamera(double x) { gluLookAt(x, 0.0, 0.0, x, 0.0, -1.0, 0.0, 1.0, 0.0); }

// The eye's drawing reaches the canvas, the right way up. A canvas that the
// context is not current on (selected anew inside the view) got no drawing.
void FinishEye(const CanvasBitmap* target)
{
    glFlush();
    bool drawn = target != nullptr && openGLState.context != nullptr && wglGetCurrentDC() == target->dc;
    if (glRowOrder == RowOrder::upsideDown && drawn)
        FlipCanvasRows(target);
}

void DropDisplayList()
{
    if (openGLState.displayList > 0) {
        glDeleteLists(openGLState.displayList, 1);
        openGLState.displayList = 0;
    }
}

// A ViewSpec begins with a StereoRect; the stereo entries read only that head.
const StereoRect* HeadOf(const ViewSpec* view) { return reinterpret_cast<const StereoRect*>(view); }

void DrawRightEye(const ViewSpec& view)
{
    if (!SetUpProjection(rightEyeCanvas, view))
        return;  // the context would still draw into the left eye
    SetViewport(view, view.parallax);
    PlaceCamera(openGLState.eyeOffset);
    glCallList(openGLState.displayList);
    FinishEye(rightEyeCanvas);
}

}  // namespace

bool HasOpenGLContext() { return openGLState.context != nullptr; }

void SetHostPixelFormat(HDC dc)
{
    if (ApplyPixelFormat(dc, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL))
        return;
    // A memory bitmap is no window: the platform draws into it only with a
    // format made for bitmaps.
    if (GetObjectType(dc) == OBJ_MEMDC)
        ApplyPixelFormat(dc, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI);
}

void PrepareOpenGL(CanvasBitmap* canvas)
{
    HWND output = GetOutputWindow();
    HDC windowDc = GetDC(output);
    SetHostPixelFormat(windowDc);
    if (glRowOrder == RowOrder::unknown)
        glRowOrder = ProbeRowOrder(windowDc);
    ReleaseDC(output, windowDc);
    SetHostPixelFormat(canvas->dc);
    // A right-eye canvas chosen before this one needs the format as well, or
    // the right eye could not be drawn.
    if (rightEyeCanvas != nullptr)
        SetHostPixelFormat(rightEyeCanvas->dc);
    openGLState.context = wglCreateContext(canvas->dc);
}

void ReleaseOpenGLContext()
{
    if (openGLState.context == nullptr)
        return;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(openGLState.context);
    openGLState.context = nullptr;
}

void ForgetView()
{
    openGLState.currentView = nullptr;
    DropDisplayList();
    openGLState.stereoPass = 0;
    openGLState.eyeOffset = 0.0;
}

void KALVOS_CALL SetViewProjection(ViewSpec* view, int orthographic, double width, double height, double zNear,
                                   double zFar)
{
    if (view == nullptr)
        return;
    view->orthographic = orthographic;
    view->width = width;
    view->height = height;
    view->zNear = zNear;
    view->zFar = zFar;
}

int KALVOS_CALL BeginView(ViewSpec* view, int stereo, double depthFactor)
{
    if (view == nullptr || currentCanvas == nullptr || openGLState.context == nullptr)
        return 0;
    // A view begun again without EndView would otherwise leave its list behind.
    if (openGLState.displayList > 0) {
        glEndList();
        DropDisplayList();
    }
    openGLState.currentView = view;
    SetUpProjection(currentCanvas, *view);
    SetViewport(*view, 0);
    if (rightEyeCanvas != nullptr) {
        openGLState.stereoPass = stereo;
        if (stereo != 0) {
            openGLState.eyeOffset = (view->parallax / 2) * depthFactor / view->zNear;
            PlaceCamera(-openGLState.eyeOffset);
            openGLState.displayList = glGenLists(1);
            glNewList(openGLState.displayList, GL_COMPILE_AND_EXECUTE);
        }
    }
    return 1;
}

void KALVOS_CALL EndView()
{
    ViewSpec* view = openGLState.currentView;
    if (view == nullptr)
        return;
    if (rightEyeCanvas != nullptr) {
        if (openGLState.stereoPass != 0)
            glEndList();
        FinishEye(currentCanvas);
        if (openGLState.stereoPass != 0) {
            DrawRightEye(*view);
            DropDisplayList();
            RefreshStereoArea(HeadOf(view), -1, false);
            openGLState.stereoPass = 0;
            openGLState.eyeOffset = 0.0;
        } else {
            RefreshStereoArea(HeadOf(view), -1, true);
        }
    } else {
        FinishEye(currentCanvas);
        RefreshCanvasRect(&view->rect, -1);
    }
    wglMakeCurrent(nullptr, nullptr);
    openGLState.currentView = nullptr;
}

ViewSpec* KALVOS_CALL GetCurrentView() { return openGLState.currentView; }
