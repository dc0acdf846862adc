/* older_interface: a plug-in of the older generation, which the host still
 * serves. It gets the GraphicsFunctionGroup instead of the service table,
 * owns every record, and prints each command line on a scrolling surface.
 * Write new plug-ins against the current interface (KalvosH_Load). */
#include <string.h>

#include "kalvos_plugin.h"

static GraphicsFunctionGroup* graphics;
/* The host reads the shown surface while it paints: static, at one address. */
static TextArea area;
static BrushSpec background;
static FontSpec font;
static HGDIOBJ previousFont;

KALVOS_EXPORT void KALVOS_CALL KalvosH_FunctionGroup_Graphics(GraphicsFunctionGroup* group) { graphics = group; }

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Start(int reserved, PluginBlock* block)
{
    RECT client;
    (void)reserved;
    block->title = "Older interface example";
    area.surface.window = graphics->GetOutputWindow();
    GetClientRect(area.surface.window, &client);
    area.surface.width = client.right;
    area.surface.height = client.bottom;
    graphics->CreateSurface(&area.surface);

    background.color = RGB(250, 250, 230);
    graphics->MakeBrush(&background);
    font.height = 18;
    font.weight = FW_NORMAL;
    strcpy(font.faceName, "Courier New");
    graphics->MakeFont(&font);
    previousFont = SelectObject(area.surface.dc, font.font);
    SetTextColor(area.surface.dc, RGB(0, 0, 120));
    SetBkMode(area.surface.dc, TRANSPARENT);

    area.background = &background;
    area.line.left = 6;
    area.line.top = 4;
    area.line.right = client.right - 6;
    area.line.bottom = 4;
    area.format = DT_LEFT | DT_NOPREFIX | DT_SINGLELINE;
    graphics->ClearSurface(&area.surface, background.brush);
    graphics->ShowSurface(&area.surface);
    graphics->DrawTextLine(&area, "Type a line: it is printed here.");
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    char line[KALVOS_TEXT_SIZE] = "";
    int i;
    for (i = 0; i < count && strlen(line) + strlen(words[i]) + 2 <= sizeof line; ++i) {
        if (i > 0)
            strcat(line, " ");
        strcat(line, words[i]);
    }
    graphics->DrawTextLine(&area, line); /* scrolls when the line would pass the bottom */
    return NULL;
}

/* 0 refuses the unload; any other value agrees. */
KALVOS_EXPORT int KALVOS_CALL KalvosH_End(void)
{
    graphics->HideSurface();
    SelectObject(area.surface.dc, previousFont);
    graphics->DestroySurface(&area.surface);
    graphics->DeleteHandle((HandleRecord*)&background);
    graphics->DeleteHandle((HandleRecord*)&font);
    return 1;
}
