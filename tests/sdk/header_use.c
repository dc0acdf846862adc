/* Compiled in every mode the SDK header claims, as C (C89, C99, C11) and as
 * C++ (C++98, C++11, C++17), with gcc and clang: a plug-in that touches the
 * entry points and each kind of record, and the field helper. Written in C89. */
#include "kalvos_plugin.h"
#include "kalvos_field.h"

static HostServiceTable* host;
static GraphicsFunctionGroup* group;
static char reply[KALVOS_TEXT_SIZE];

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    CanvasBitmap* canvas;
    StereoRect s;
    ViewSpec view;
    (void)reserved;
    host = services;
    block->title = "header";
    canvas = host->CreateCanvasBitmap(64, 32);
    host->SelectCanvas(canvas, 0);
    host->InitStereoRect(&s, 3, 10, 10, 50, 30);
    host->RefreshStereoRect(&s, -1);
    host->SetViewProjection(&view, 1, 4.0, 3.0, 1.0, 10.0);
    host->RefreshCanvasRect(NULL, -1);
    host->WriteConsoleText(KALVOS_CONSOLE_APPEND, "loaded");
    host->WriteConsoleFormatted(KALVOS_CONSOLE_REPLACE, "%d x %d", canvas ? canvas->width : 0, 32);
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    double number = 0.0;
    FILE* stream = fopen(words[0], "r");
    if (stream != NULL) {
        host->ReadFileNumber(&number, stream);
        fclose(stream);
    }
    sprintf(reply, "%d words, %g", count, number);
    if (count == 2) {
        static const double field[4] = {0.0, 0.5, 1.0, 2.0};
        kalvos_solid_brush(host, 0, kalvos_rgb(1, 2, 3));
        kalvos_pen(host, 1, 2, RGB(4, 5, 6));
        return kalvos_field_error(kalvos_show_field(host, field, 2, 2, 0.0, 1.0, "gray", KALVOS_FIELD_COLORBAR));
    }
    return reply;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    kalvos_field_release(host);
    return NULL;
}

/* The older interface's entry points, declared in the same header. */
KALVOS_EXPORT void KALVOS_CALL KalvosH_FunctionGroup_Graphics(GraphicsFunctionGroup* table)
{
    BrushSpec brush;
    FontSpec font;
    TextArea area;
    HandleRecord* head;
    group = table;
    brush.brush = NULL;
    brush.color = RGB(0, 0, 255);
    group->MakeBrush(&brush);
    font.font = NULL;
    font.faceName[0] = '\0';
    group->MakeFont(&font);
    area.surface.window = group->GetOutputWindow();
    group->DrawTextLine(&area, "line");
    head = group->DeleteHandle((HandleRecord*)&brush);
    (void)head;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Start(int reserved, PluginBlock* block)
{
    (void)reserved;
    (void)block;
    return NULL;
}

KALVOS_EXPORT int KALVOS_CALL KalvosH_End(void) { return 1; }

/* The host's side: the pointer types match the prototypes. */
static KalvosH_LoadProc load = KalvosH_Load;
static KalvosH_CommandProc command = KalvosH_Command;
static KalvosH_UnloadProc unload = KalvosH_Unload;
static KalvosH_FunctionGroup_GraphicsProc graphics = KalvosH_FunctionGroup_Graphics;
static KalvosH_StartProc start = KalvosH_Start;
static KalvosH_EndProc end = KalvosH_End;

int header_use_entries(void)
{
    return load != NULL && command != NULL && unload != NULL && graphics != NULL && start != NULL && end != NULL;
}
