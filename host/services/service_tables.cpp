#include "host/services/service_tables.h"

#include <cstddef>

#include "host/services/canvas.h"
#include "host/services/console.h"
#include "host/services/file_helpers.h"
#include "host/services/object_table.h"
#include "host/services/old_graphics.h"
#include "host/services/opengl_view.h"
#include "host/services/output_area.h"
#include "host/services/pause_box.h"
#include "host/services/service_slots.h"
#include "host/services/stereo.h"

// Plug-ins find an entry by its position alone: the order is the contract,
// and each field is filled by name from the one list of slots.
#define KALVOS_SLOT_FILL(number, field, function) .field = function,
#define KALVOS_SLOT_COUNT(number, field, function) +1

HostServiceTable hostServiceTable = {KALVOS_SERVICE_SLOTS(KALVOS_SLOT_FILL)};
GraphicsFunctionGroup graphicsFunctionGroup = {KALVOS_GRAPHICS_SLOTS(KALVOS_SLOT_FILL)};

#define KALVOS_SLOT_PLACE(Table, number, field)                                                                        \
    static_assert(offsetof(Table, field) == (number) * sizeof(void*), #Table "." #field " is slot " #number);
#define KALVOS_SERVICE_PLACE(number, field, function) KALVOS_SLOT_PLACE(HostServiceTable, number, field)
#define KALVOS_GRAPHICS_PLACE(number, field, function) KALVOS_SLOT_PLACE(GraphicsFunctionGroup, number, field)
KALVOS_SERVICE_SLOTS(KALVOS_SERVICE_PLACE)
KALVOS_GRAPHICS_SLOTS(KALVOS_GRAPHICS_PLACE)
static_assert(sizeof(HostServiceTable) == (0 KALVOS_SERVICE_SLOTS(KALVOS_SLOT_COUNT)) * sizeof(void*));
static_assert(sizeof(GraphicsFunctionGroup) == (0 KALVOS_GRAPHICS_SLOTS(KALVOS_SLOT_COUNT)) * sizeof(void*));

void ResetServices()
{
    ForgetPauseBox();
    UnlockOutputSize();
    // The objects the channels displaced go back into the canvas first: a
    // table object still selected there could not be deleted below and would
    // leak. Then both canvases are forgotten: they are the plug-in's to release.
    SelectCanvas(nullptr, 0);
    ForgetCanvases();
    ReleaseOpenGLContext();
    eyeColors = EyeColors{kDefaultLeftEyeColor, kDefaultRightEyeColor};
    // With no canvas current, emptying the table puts no saved object back.
    CreateObjectTable(0);
    ClearSelectionChannels();
    FreeRectStack();
    ForgetView();
    registeredSurface = nullptr;
    ReleasePaintBuffers();
    InvalidateOutputArea();
    ClearConsoleText();
}
