// OpenGL views drawn into the canvases: the one rendering context, the pixel
// format of the drawing contexts it renders into, and the two-eye pass.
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
// Gives dc the host's single-buffered RGBA pixel format, or, for a memory
// context that cannot take a window format, the bitmap one; failures are ignored.
void SetHostPixelFormat(HDC dc);
// Creates the rendering context for the canvas (SelectCanvas with OpenGL).
void PrepareOpenGL(CanvasBitmap* canvas);
void ReleaseOpenGLContext();
// How many times a canvas was chosen with OpenGL and got no context; a front
// end without a display tells why.
int RefusedOpenGLContexts();
// Unload: forgets the view and drops a recorded display list.
void ForgetView();

void KALVOS_CALL SetViewProjection(ViewSpec* view, int orthographic, double width, double height, double zNear,
                                   double zFar);                            // slot 37
int KALVOS_CALL BeginView(ViewSpec* view, int stereo, double depthFactor);  // slot 38
void KALVOS_CALL EndView();                                                 // slot 39
ViewSpec* KALVOS_CALL GetCurrentView();                                     // slot 40
