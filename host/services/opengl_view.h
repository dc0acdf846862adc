// OpenGL views drawn into the canvases. For now only the context's state and
// its release exist; the view entries are placeholders that do nothing.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

struct OpenGLState {
    HGLRC context;          // the one rendering context, or null
    ViewSpec* currentView;  // between BeginView and EndView
    int stereoPass;
    unsigned displayList;  // 0: none recorded
    double eyeOffset;
};

extern OpenGLState openGLState;

bool HasOpenGLContext();
// Gives dc the host's single-buffered RGBA pixel format; failures are ignored.
void SetHostPixelFormat(HDC dc);
void PrepareOpenGL(CanvasBitmap* canvas);
void ReleaseOpenGLContext();
// Unload: forgets the view and drops a recorded display list.
void ForgetView();

void KALVOS_CALL SetViewProjection(ViewSpec* view, int orthographic, double width, double height, double zNear,
                                   double zFar);                            // slot 37
int KALVOS_CALL BeginView(ViewSpec* view, int stereo, double depthFactor);  // slot 38
void KALVOS_CALL EndView();                                                 // slot 39
ViewSpec* KALVOS_CALL GetCurrentView();                                     // slot 40
