#include "host/services/service_tables.h"

#include "host/services/canvas.h"
#include "host/services/console.h"
#include "host/services/file_helpers.h"
#include "host/services/object_table.h"
#include "host/services/old_graphics.h"
#include "host/services/opengl_view.h"
#include "host/services/output_area.h"
#include "host/services/pause_box.h"
#include "host/services/stereo.h"

// Plug-ins find an entry by its position alone: the order is the contract.
HostServiceTable hostServiceTable = {
    SetOutputSize,          // 0
    FitOutputToCanvas,      // 1
    CopyOutputToClipboard,  // 2
    GetOutputWindow,        // 3
    SetAnaglyphColors,      // 4
    GetLeftEyeColor,        // 5
    GetRightEyeColor,       // 6
    DeleteCanvasBitmap,     // 7
    CreateCanvasBitmap,     // 8
    SelectCanvas,           // 9
    GetCanvasRect,          // 10
    DuplicateCanvas,        // 11
    SelectRightEyeCanvas,   // 12
    GetCanvas,              // 13
    GetRightEyeCanvas,      // 14
    CreateObjectTable,      // 15
    GetObjectTableSize,     // 16
    GetTableObject,         // 17
    DeleteTableObject,      // 18
    StoreObject1,           // 19
    StoreObject2,           // 20
    StoreObject3,           // 21
    SelectChannel1,         // 22
    SelectChannel2,         // 23
    SelectChannel3,         // 24
    FillCanvasRect,         // 25
    FrameCanvasRect,        // 26
    FillCanvasBox,          // 27
    RefreshCanvasRect,      // 28
    InitStereoRect,         // 29
    MoveStereoRect,         // 30
    FlattenStereoRect,      // 31
    RefreshStereoRect,      // 32
    CopyStereoRect,         // 33
    CreateRectStack,        // 34
    PushStereoRect,         // 35
    PopStereoRect,          // 36
    SetViewProjection,      // 37
    BeginView,              // 38
    EndView,                // 39
    GetCurrentView,         // 40
    SetPauseBox,            // 41
    ClearPauseBox,          // 42
    IsPauseBoxSet,          // 43
    GetPauseBoxMatch,       // 44
    GetPauseBoxCaption,     // 45
    GetPauseBoxText,        // 46
    WriteFileText,          // 47
    WriteFileFormatted,     // 48
    ReadFileNumber,         // 49
    ShowCanvasOrConsole,    // 50
    WriteConsole,           // 51
    WriteConsoleFormatted,  // 52
    GetConsoleControl,      // 53
};

GraphicsFunctionGroup graphicsFunctionGroup = {
    DeleteHandle,     // 0
    MakeBrush,        // 1
    MakeFont,         // 2
    FillBox,          // 3
    DestroySurface,   // 4
    GetOutputWindow,  // 5
    CreateSurface,    // 6
    ShowSurface,      // 7
    ClearSurface,     // 8
    HideSurface,      // 9
    ScrollForLine,    // 10
    AdvanceLine,      // 11
    DrawTextLine,     // 12
};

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
