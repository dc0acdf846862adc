#include "host/services/opengl_view.h"

#include <GL/gl.h>

OpenGLState openGLState = {};

bool HasOpenGLContext() { return openGLState.context != nullptr; }

void SetHostPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    int chosen = ChoosePixelFormat(dc, &format);
    if (chosen != 0 && SetPixelFormat(dc, chosen, &format)) {
        DescribePixelFormat(dc, chosen, sizeof format, &format);
    }
}

// Not yet: a canvas selected with OpenGL gets no context, so views refuse.
void PrepareOpenGL(CanvasBitmap*) {}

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
    if (openGLState.displayList > 0) {
        glDeleteLists(openGLState.displayList, 1);
        openGLState.displayList = 0;
    }
    openGLState.stereoPass = 0;
    openGLState.eyeOffset = 0.0;
}

void KALVOS_CALL SetViewProjection(ViewSpec*, int, double, double, double, double) {}

int KALVOS_CALL BeginView(ViewSpec*, int, double) { return 0; }

void KALVOS_CALL EndView() {}

ViewSpec* KALVOS_CALL GetCurrentView() { return nullptr; }
