/* stereo_rects: flat panels seen in depth, as a red/cyan anaglyph (red over
 * the left eye).
 *   panel SHIFT LEFT TOP RIGHT BOTTOM   a white panel SHIFT pixels out of the
 *                                       screen (negative: behind it)
 * The current canvas is the left eye's image, the right-eye canvas the right
 * eye's; a stereo rectangle is drawn into the left eye and copied, moved by
 * its parallax, into the right eye. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static CanvasBitmap* leftEye;
static CanvasBitmap* rightEye;
static char reply[KALVOS_TEXT_SIZE];

enum { BACKGROUND_BRUSH, PANEL_BRUSH, OBJECT_COUNT };

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    StereoRect whole;
    (void)reserved;
    host = services;
    block->title = "Stereo rectangles example";
    leftEye = host->CreateCanvasBitmap(320, 200);
    if (leftEye == NULL)
        return "no canvas: out of drawing resources";
    host->SelectCanvas(leftEye, 0);
    rightEye = host->DuplicateCanvas(0); /* same size, all black */
    host->SelectRightEyeCanvas(rightEye);
    host->FitOutputToCanvas();

    host->CreateObjectTable(OBJECT_COUNT);
    host->StoreObject1(BACKGROUND_BRUSH, CreateSolidBrush(RGB(40, 40, 40)));
    host->StoreObject1(PANEL_BRUSH, CreateSolidBrush(RGB(255, 255, 255)));
    /* The whole canvas at the screen's depth: filled in the left eye, copied
     * unmoved into the right eye, and refreshed. */
    host->CopyStereoRect(&whole, NULL);
    host->RefreshStereoRect(&whole, BACKGROUND_BRUSH);
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "panel") == 0 && count == 6) {
        StereoRect panel;
        /* Out of the screen means the right eye's copy lies to the left: a
         * negative parallax, so InitStereoRect gets -shift. */
        host->InitStereoRect(&panel, -atoi(words[1]), atoi(words[2]), atoi(words[3]), atoi(words[4]), atoi(words[5]));
        host->RefreshStereoRect(&panel, PANEL_BRUSH);
        sprintf(reply, "panel with parallax %d, left eye at %ld %ld", panel.parallax, panel.rect.left, panel.rect.top);
        return reply;
    }
    return "Unknown command: try panel SHIFT LEFT TOP RIGHT BOTTOM";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    host->SelectRightEyeCanvas(NULL);
    host->SelectCanvas(NULL, 0);
    host->DeleteCanvasBitmap(rightEye);
    host->DeleteCanvasBitmap(leftEye);
    rightEye = leftEye = NULL;
    return NULL;
}
