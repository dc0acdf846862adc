/* The layout of every record and table as kalvos_plugin.h declares it, by
 * name, for the Fortran module's layout test: "Type" is the size,
 * "Type.field" an offset; -1 for a name the header does not have. */
#include <string.h>

#include "kalvos_plugin.h"

/* Answers questions about the C compiler's view of the SDK's records, so that another language's
   declarations can be compared with it. Two macros turn each type or field into a pair of its
   spelled name and its sizeof or offsetof, and the pairs fill one constant table at compile time.
   The lookup walks that table for an exact name and hands back the number. Nothing is changed at
   run time, so calls may come in any order. */
struct Layout {
    const char* name;
    /* Bytes, for a size as for an offset. An int can also hold the -1 of a failed lookup, which
       the unsigned size_t of sizeof and offsetof could not. */
    int value;
};

/* The # operator takes the argument as it is spelled, before macro expansion, so SIZE(ViewSpec) is
   found under "ViewSpec" and the name cannot drift from the type that is measured. */
#define SIZE(type)                                                                                                     \
    {                                                                                                                  \
#type, (int)sizeof(type)                                                                                       \
    }
/* Adjacent string literals join, so FIELD(StereoRect, rect.right) is named
   "StereoRect.rect.right". The field may be a path into a nested record: offsetof then counts from
   the start of the outer record, which also checks the order inside the nested one. */
#define FIELD(type, field)                                                                                             \
    {                                                                                                                  \
#type "." #field, (int)offsetof(type, field)                                                                   \
    }

/* A field that is renamed or removed in the header stops this table from compiling, but a field
   added there goes unnoticed until it gets an entry here. The order of entries has no effect on
   the result. Nested entries such as rect.bottom or surface.height look at one member past the
   start of the inner record, where a wrong member size or order would show. */
static const struct Layout layouts[] = {
    SIZE(PluginBlock),
    FIELD(PluginBlock, title),
    FIELD(PluginBlock, reserved1),
    FIELD(PluginBlock, reserved2),
    SIZE(CanvasBitmap),
    FIELD(CanvasBitmap, dc),
    FIELD(CanvasBitmap, bitmap),
    FIELD(CanvasBitmap, previous),
    FIELD(CanvasBitmap, width),
    FIELD(CanvasBitmap, height),
    SIZE(StereoRect),
    FIELD(StereoRect, parallax),
    FIELD(StereoRect, rect),
    FIELD(StereoRect, rect.right),
    SIZE(ViewSpec),
    FIELD(ViewSpec, parallax),
    FIELD(ViewSpec, rect),
    FIELD(ViewSpec, rect.bottom),
    FIELD(ViewSpec, orthographic),
    FIELD(ViewSpec, width),
    FIELD(ViewSpec, height),
    FIELD(ViewSpec, zNear),
    FIELD(ViewSpec, zFar),
    SIZE(HandleRecord),
    FIELD(HandleRecord, handle),
    SIZE(BrushSpec),
    FIELD(BrushSpec, brush),
    FIELD(BrushSpec, color),
    SIZE(FontSpec),
    FIELD(FontSpec, font),
    FIELD(FontSpec, width),
    FIELD(FontSpec, height),
    FIELD(FontSpec, weight),
    FIELD(FontSpec, italic),
    FIELD(FontSpec, underline),
    FIELD(FontSpec, strikeOut),
    FIELD(FontSpec, faceName),
    SIZE(MemorySurface),
    FIELD(MemorySurface, window),
    FIELD(MemorySurface, dc),
    FIELD(MemorySurface, bitmap),
    FIELD(MemorySurface, width),
    FIELD(MemorySurface, height),
    SIZE(TextArea),
    FIELD(TextArea, surface),
    FIELD(TextArea, surface.height),
    FIELD(TextArea, background),
    FIELD(TextArea, line),
    FIELD(TextArea, line.bottom),
    FIELD(TextArea, format),
    SIZE(HostServiceTable),
    FIELD(HostServiceTable, SetOutputSize),
    FIELD(HostServiceTable, FitOutputToCanvas),
    FIELD(HostServiceTable, CopyOutputToClipboard),
    FIELD(HostServiceTable, GetOutputWindow),
    FIELD(HostServiceTable, SetAnaglyphColors),
    FIELD(HostServiceTable, GetLeftEyeColor),
    FIELD(HostServiceTable, GetRightEyeColor),
    FIELD(HostServiceTable, DeleteCanvasBitmap),
    FIELD(HostServiceTable, CreateCanvasBitmap),
    FIELD(HostServiceTable, SelectCanvas),
    FIELD(HostServiceTable, GetCanvasRect),
    FIELD(HostServiceTable, DuplicateCanvas),
    FIELD(HostServiceTable, SelectRightEyeCanvas),
    FIELD(HostServiceTable, GetCanvas),
    FIELD(HostServiceTable, GetRightEyeCanvas),
    FIELD(HostServiceTable, CreateObjectTable),
    FIELD(HostServiceTable, GetObjectTableSize),
    FIELD(HostServiceTable, GetTableObject),
    FIELD(HostServiceTable, DeleteTableObject),
    FIELD(HostServiceTable, StoreObject1),
    FIELD(HostServiceTable, StoreObject2),
    FIELD(HostServiceTable, StoreObject3),
    FIELD(HostServiceTable, SelectChannel1),
    FIELD(HostServiceTable, SelectChannel2),
    FIELD(HostServiceTable, SelectChannel3),
    FIELD(HostServiceTable, FillCanvasRect),
    FIELD(HostServiceTable, FrameCanvasRect),
    FIELD(HostServiceTable, FillCanvasBox),
    FIELD(HostServiceTable, RefreshCanvasRect),
    FIELD(HostServiceTable, InitStereoRect),
    FIELD(HostServiceTable, MoveStereoRect),
    FIELD(HostServiceTable, FlattenStereoRect),
    FIELD(HostServiceTable, RefreshStereoRect),
    FIELD(HostServiceTable, CopyStereoRect),
    FIELD(HostServiceTable, CreateRectStack),
    FIELD(HostServiceTable, PushStereoRect),
    FIELD(HostServiceTable, PopStereoRect),
    FIELD(HostServiceTable, SetViewProjection),
    FIELD(HostServiceTable, BeginView),
    FIELD(HostServiceTable, EndView),
    FIELD(HostServiceTable, GetCurrentView),
    FIELD(HostServiceTable, SetPauseBox),
    FIELD(HostServiceTable, ClearPauseBox),
    FIELD(HostServiceTable, IsPauseBoxSet),
    FIELD(HostServiceTable, GetPauseBoxMatch),
    FIELD(HostServiceTable, GetPauseBoxCaption),
    FIELD(HostServiceTable, GetPauseBoxText),
    FIELD(HostServiceTable, WriteFileText),
    FIELD(HostServiceTable, WriteFileFormatted),
    FIELD(HostServiceTable, ReadFileNumber),
    FIELD(HostServiceTable, ShowCanvasOrConsole),
    FIELD(HostServiceTable, WriteConsoleText),
    FIELD(HostServiceTable, WriteConsoleFormatted),
    FIELD(HostServiceTable, GetConsoleControl),
    SIZE(GraphicsFunctionGroup),
    FIELD(GraphicsFunctionGroup, DeleteHandle),
    FIELD(GraphicsFunctionGroup, MakeBrush),
    FIELD(GraphicsFunctionGroup, MakeFont),
    FIELD(GraphicsFunctionGroup, FillBox),
    FIELD(GraphicsFunctionGroup, DestroySurface),
    FIELD(GraphicsFunctionGroup, GetOutputWindow),
    FIELD(GraphicsFunctionGroup, CreateSurface),
    FIELD(GraphicsFunctionGroup, ShowSurface),
    FIELD(GraphicsFunctionGroup, ClearSurface),
    FIELD(GraphicsFunctionGroup, HideSurface),
    FIELD(GraphicsFunctionGroup, ScrollForLine),
    FIELD(GraphicsFunctionGroup, AdvanceLine),
    FIELD(GraphicsFunctionGroup, DrawTextLine),
};

/* The function has external linkage because its caller is in another source file. Declaring it
   before the definition satisfies compilers set to reject a global function without a prototype. */
int kalvos_c_layout(const char* name);

/* The name must end in a NUL, which a Fortran character variable does not have by itself, so the
   caller has to append one. It must not be null, since strcmp reads it at once. */
int kalvos_c_layout(const char* name)
{
    size_t i;
    /* The bound is worked out from the array itself, so new entries need no count to be kept up to
       date. */
    for (i = 0; i < sizeof layouts / sizeof layouts[0]; ++i) {
        /* The match is exact: a different case or a trailing blank finds nothing. If a name were
           listed twice, the first entry would win. */
        if (strcmp(layouts[i].name, name) == 0)
            return layouts[i].value;
    }
    /* No size or offset is negative, so -1 cannot be mistaken for a layout value. */
    return -1;
}
