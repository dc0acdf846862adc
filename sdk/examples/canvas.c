/* canvas: a canvas and the drawing-object table.
 *   box X Y W H   fills a box with the table's brush 0 and frames it with brush 1
 *   clear         fills the whole canvas with brush 2
 * The host owns what is stored in the table: never delete those objects. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static CanvasBitmap* canvas;
static char reply[KALVOS_TEXT_SIZE];

enum { FILL_BRUSH, FRAME_BRUSH, BACKGROUND_BRUSH, TEXT_FONT, OBJECT_COUNT };

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    RECT title = {10, 10, 310, 40};
    (void)reserved;
    host = services;
    block->title = "Canvas example";
    canvas = host->CreateCanvasBitmap(320, 200);
    if (canvas == NULL)
        return "no canvas: out of drawing resources";
    host->SelectCanvas(canvas, 0);
    host->FitOutputToCanvas();

    host->CreateObjectTable(OBJECT_COUNT);
    host->StoreObject1(FILL_BRUSH, CreateSolidBrush(RGB(200, 40, 40)));
    host->StoreObject1(FRAME_BRUSH, CreateSolidBrush(RGB(255, 255, 255)));
    host->StoreObject1(BACKGROUND_BRUSH, CreateSolidBrush(RGB(20, 30, 60)));
    host->StoreObject1(TEXT_FONT, CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
    /* Channel 3 keeps the font selected in the canvas; it goes back out when
     * another canvas becomes current. */
    host->SelectChannel3(TEXT_FONT);

    host->FillCanvasBox(0, 0, canvas->width, canvas->height, BACKGROUND_BRUSH);
    SetBkMode(canvas->dc, TRANSPARENT);
    SetTextColor(canvas->dc, RGB(255, 255, 200));
    DrawTextA(canvas->dc, "Type: box X Y W H", -1, &title, DT_LEFT | DT_SINGLELINE);
    /* Drawing shows nothing until a refresh; -1 refreshes without a fill. */
    host->RefreshCanvasRect(NULL, -1);
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "box") == 0 && count == 5) {
        RECT box;
        box.left = atoi(words[1]);
        box.top = atoi(words[2]);
        box.right = box.left + atoi(words[3]);
        box.bottom = box.top + atoi(words[4]);
        host->FillCanvasRect(&box, FILL_BRUSH);
        host->FrameCanvasRect(&box, FRAME_BRUSH);
        host->RefreshCanvasRect(&box, -1);
        sprintf(reply, "box %ld %ld to %ld %ld", box.left, box.top, box.right, box.bottom);
        return reply;
    }
    if (strcmp(words[0], "clear") == 0 && count == 1) {
        host->RefreshCanvasRect(NULL, BACKGROUND_BRUSH); /* fills, then refreshes */
        return "cleared";
    }
    return "Unknown command: try box X Y W H or clear";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    /* The table's objects are the host's; the canvas is ours to release.
     * Select no canvas first, so that the font goes back out of it. */
    host->SelectCanvas(NULL, 0);
    host->DeleteCanvasBitmap(canvas);
    canvas = NULL;
    return NULL;
}
