/* opengl_view: a triangle drawn with OpenGL into the canvas.
 *   clear R G B   redraws on a background of that colour (0 to 255 each)
 * Link opengl32 (and glu32 for gluLookAt and the like) yourself.
 *
 * Two things to know (seen under Wine, and allowed on Windows):
 * - An OpenGL view overwrites the whole canvas, GDI pixels outside the view
 *   included. Draw with GDI after EndView, as the caption below is.
 * - Clear in every view (glClear): without it, the right eye of a stereo view
 *   keeps what the left eye drew. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <GL/gl.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static CanvasBitmap* canvas;
static float background[3] = {0.1f, 0.2f, 0.4f};
static char reply[KALVOS_TEXT_SIZE];

static int Draw(void)
{
    ViewSpec view;
    RECT caption = {8, 4, 248, 24};
    /* The whole canvas as the viewport; x and y from -1 to 1. */
    host->CopyStereoRect((StereoRect*)&view, NULL);
    host->SetViewProjection(&view, 1, 2.0, 2.0, 1.0, 10.0);
    if (!host->BeginView(&view, 0, 0.0))
        return 0;
    glClearColor(background[0], background[1], background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.8f, 0.0f);
    glVertex3f(-0.8f, -0.8f, -2.0f);
    glVertex3f(0.8f, -0.8f, -2.0f);
    glVertex3f(0.0f, 0.8f, -2.0f);
    glEnd();
    host->EndView(); /* shows the view */

    SetBkMode(canvas->dc, TRANSPARENT);
    SetTextColor(canvas->dc, RGB(255, 255, 255));
    DrawTextA(canvas->dc, "OpenGL view", -1, &caption, DT_LEFT | DT_SINGLELINE);
    host->RefreshCanvasRect(&caption, -1);
    return 1;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    host = services;
    block->title = "OpenGL example";
    canvas = host->CreateCanvasBitmap(256, 256);
    if (canvas == NULL)
        return "no canvas: out of drawing resources";
    host->SelectCanvas(canvas, 1); /* 1: with an OpenGL context */
    host->FitOutputToCanvas();
    return Draw() ? NULL : "no OpenGL view: the context could not be made";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "clear") == 0 && count == 4) {
        int i;
        for (i = 0; i < 3; ++i)
            background[i] = (float)atoi(words[i + 1]) / 255.0f;
        if (!Draw())
            return "no OpenGL view";
        sprintf(reply, "drawn on %s %s %s", words[1], words[2], words[3]);
        return reply;
    }
    return "Unknown command: try clear R G B";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    host->SelectCanvas(NULL, 0); /* also releases the OpenGL context */
    host->DeleteCanvasBitmap(canvas);
    canvas = NULL;
    return NULL;
}
