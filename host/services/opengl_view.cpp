#include "host/services/opengl_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "host/base/system_library.h"
#include "host/services/canvas.h"
#include "host/services/kept_image.h"
#include "host/services/object_table.h"
#include "host/services/output_area.h"
#include "host/services/stereo.h"

OpenGLState openGLState = {};

namespace {

// opengl32.dll and glu32.dll load when a plug-in first asks for OpenGL, not
// at start-up: the functions the views call.
// clang-format off
#define OPENGL_FUNCTIONS(X) \
    X(glCallList) X(glClear) X(glClearColor) X(glDeleteLists) X(glEnable) X(glEndList) \
    X(glFinish) X(glFlush) X(glFrustum) X(glGenLists) X(glLoadIdentity) X(glMatrixMode) \
    X(glNewList) X(glOrtho) X(glScissor) X(glViewport) X(wglCreateContext) X(wglDeleteContext) \
    X(wglGetCurrentContext) X(wglGetCurrentDC) X(wglMakeCurrent)
#define GLU_FUNCTIONS(X) X(gluLookAt)
// clang-format on

struct GLFunctions {
#define DECLARE_GL_FUNCTION(name) decltype(&::name) name;
    OPENGL_FUNCTIONS(DECLARE_GL_FUNCTION)
    GLU_FUNCTIONS(DECLARE_GL_FUNCTION)
#undef DECLARE_GL_FUNCTION
};

GLFunctions gl = {};

template <typename Function> bool FindFunction(HMODULE module, const char* name, Function* function)
{
    FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
    *function = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    return found != nullptr;
}

// Tried once; true when every function was found.
bool LoadOpenGL()
{
    static const bool loaded = [] {
        HMODULE opengl = LoadSystemLibrary("opengl32.dll");
        HMODULE glu = LoadSystemLibrary("glu32.dll");
        bool found = true;
#define FIND_OPENGL_FUNCTION(name) found = FindFunction(opengl, #name, &gl.name) && found;
#define FIND_GLU_FUNCTION(name) found = FindFunction(glu, #name, &gl.name) && found;
        OPENGL_FUNCTIONS(FIND_OPENGL_FUNCTION)
        GLU_FUNCTIONS(FIND_GLU_FUNCTION)
#undef FIND_OPENGL_FUNCTION
#undef FIND_GLU_FUNCTION
        return found;
    }();
    return loaded;
}

// Where OpenGL draws for a canvas: into the canvas itself where the platform
// hands compatible bitmaps OpenGL's rows as drawn; else (Wine turns them over
// there, and in top-down images) into the canvas where it is a bottom-up
// image, which it fills upright, and into a kept bottom-up image, copied into
// the canvas once an eye is drawn, for a canvas of another kind. Found once:
// it does not change while the program runs.
enum class RenderTarget { unknown, canvas, bottomUpImage };

RenderTarget renderTarget = RenderTarget::unknown;

// The bottom-up image an eye of a canvas of another kind is drawn into, of
// the last such canvas's size.
KeptImage eyeImage = {};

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

// Renders one white row at OpenGL's bottom into dc, a memory context with a
// two-row bitmap of one pixel, and looks whether it landed at the bottom.
bool DrawsUpright(HDC dc)
{
    SetHostPixelFormat(dc);
    HGLRC context = gl.wglCreateContext(dc);
    HGLRC formerContext = gl.wglGetCurrentContext();
    HDC formerDc = gl.wglGetCurrentDC();
    bool upright = true;
    if (context != nullptr && gl.wglMakeCurrent(dc, context)) {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, 1, 1);
        gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
        upright = !(GetPixel(dc, 0, 0) == RGB(255, 255, 255) && GetPixel(dc, 0, 1) == RGB(0, 0, 0));
        gl.wglMakeCurrent(formerDc, formerContext);
    }
    if (context != nullptr)
        gl.wglDeleteContext(context);
    return upright;
}

bool CompatibleBitmapDrawsUpright(HDC like)
{
    HDC dc = CreateCompatibleDC(like);
    HBITMAP bitmap = CreateCompatibleBitmap(like, 1, 2);
    bool upright = true;
    if (dc != nullptr && bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        upright = DrawsUpright(dc);
        SelectObject(dc, previous);
    }
    if (dc != nullptr)
        DeleteDC(dc);
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    return upright;
}

RenderTarget FindRenderTarget(HDC like)
{
    if (CompatibleBitmapDrawsUpright(like))
        return RenderTarget::canvas;
    KeptImage probe = {};
    bool upright = FitBottomUpImage(probe, 1, 2) && DrawsUpright(probe.dc);
    ReleaseKeptImage(probe);
    return upright ? RenderTarget::bottomUpImage : RenderTarget::canvas;
}

// The drawing context OpenGL renders into for the target canvas; the canvas's
// own where it draws upright there, or when the image cannot be had.
HDC RenderDcFor(const CanvasBitmap* target)
{
    CanvasRows rows = {};
    if (renderTarget != RenderTarget::bottomUpImage || (CanvasRowsInPlace(target, &rows) && rows.stride < 0))
        return target->dc;
    const bool fits = eyeImage.dc != nullptr && eyeImage.width == target->width && eyeImage.height == target->height;
    if (!fits) {
        if (!FitBottomUpImage(eyeImage, target->width, target->height))
            return target->dc;
        SetHostPixelFormat(eyeImage.dc);
    }
    return eyeImage.dc;
}

// Makes the context current on the target and sets the view's projection.
bool SetUpProjection(const CanvasBitmap* target, const ViewSpec& view)
{
    if (!gl.wglMakeCurrent(RenderDcFor(target), openGLState.context))
        return false;
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    double x = view.width / 2;
    double y = view.height / 2;
    if (view.orthographic != 0)
        gl.glOrtho(-x, x, -y, y, view.zNear, view.zFar);
    else
        gl.glFrustum(-x, x, -y, y, view.zNear, view.zFar);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    return true;
}

void SetViewport(const ViewSpec& view, int xShift)
{
    const RECT& r = view.rect;
    gl.glViewport(xShift + r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void PlaceCamera(double x) { gl.gluLookAt(x, 0.0, 0.0, x, 0.0, -1.0, 0.0, 1.0, 0.0); }

// The eye's drawing reaches the canvas. A canvas that the context is not
// current on (selected anew inside the view) got no drawing.
void FinishEye(const CanvasBitmap* target)
{
    gl.glFlush();
    if (target == nullptr || openGLState.context == nullptr || eyeImage.dc == nullptr)
        return;
    if (gl.wglGetCurrentDC() == eyeImage.dc)
        BitBlt(target->dc, 0, 0, target->width, target->height, eyeImage.dc, 0, 0, SRCCOPY);
}

void DropDisplayList()
{
    if (openGLState.displayList > 0) {
        gl.glDeleteLists(openGLState.displayList, 1);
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
    gl.glCallList(openGLState.displayList);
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

static int refusedContexts;

int RefusedOpenGLContexts() { return refusedContexts; }

void PrepareOpenGL(CanvasBitmap* canvas)
{
    // Without OpenGL there is no context, as when creating one fails.
    if (!LoadOpenGL()) {
        ++refusedContexts;
        return;
    }
    HWND output = GetOutputWindow();
    HDC windowDc = GetDC(output);
    SetHostPixelFormat(windowDc);
    if (renderTarget == RenderTarget::unknown)
        renderTarget = FindRenderTarget(windowDc);
    ReleaseDC(output, windowDc);
    SetHostPixelFormat(canvas->dc);
    // A right-eye canvas chosen before this one needs the format as well, or
    // the right eye could not be drawn.
    if (rightEyeCanvas != nullptr)
        SetHostPixelFormat(rightEyeCanvas->dc);
    openGLState.context = gl.wglCreateContext(canvas->dc);
    if (openGLState.context == nullptr)
        ++refusedContexts;
}

void ReleaseOpenGLContext()
{
    if (openGLState.context == nullptr)
        return;
    gl.wglMakeCurrent(nullptr, nullptr);
    gl.wglDeleteContext(openGLState.context);
    openGLState.context = nullptr;
    ReleaseKeptImage(eyeImage);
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
        gl.glEndList();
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
            openGLState.displayList = gl.glGenLists(1);
            gl.glNewList(openGLState.displayList, GL_COMPILE_AND_EXECUTE);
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
            gl.glEndList();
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
    gl.wglMakeCurrent(nullptr, nullptr);
    openGLState.currentView = nullptr;
}

ViewSpec* KALVOS_CALL GetCurrentView() { return openGLState.currentView; }
