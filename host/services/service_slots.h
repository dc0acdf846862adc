// Every slot of the two tables handed to plug-ins, written once: its number,
// its field of the table in sdk/kalvos_plugin.h (which gives its signature)
// and the host function that serves it. The tables, their layout checks and
// the validator's trace are all made from these lists.
//   X(number, field, function)
#pragma once

#define KALVOS_SERVICE_SLOTS(X)                                                                                        \
    X(0, SetOutputSize, SetOutputSize)                                                                                 \
    X(1, FitOutputToCanvas, FitOutputToCanvas)                                                                         \
    X(2, CopyOutputToClipboard, CopyOutputToClipboard)                                                                 \
    X(3, GetOutputWindow, GetOutputWindow)                                                                             \
    X(4, SetAnaglyphColors, SetAnaglyphColors)                                                                         \
    X(5, GetLeftEyeColor, GetLeftEyeColor)                                                                             \
    X(6, GetRightEyeColor, GetRightEyeColor)                                                                           \
    X(7, DeleteCanvasBitmap, DeleteCanvasBitmap)                                                                       \
    X(8, CreateCanvasBitmap, CreateCanvasBitmap)                                                                       \
    X(9, SelectCanvas, SelectCanvas)                                                                                   \
    X(10, GetCanvasRect, GetCanvasRect)                                                                                \
    X(11, DuplicateCanvas, DuplicateCanvas)                                                                            \
    X(12, SelectRightEyeCanvas, SelectRightEyeCanvas)                                                                  \
    X(13, GetCanvas, GetCanvas)                                                                                        \
    X(14, GetRightEyeCanvas, GetRightEyeCanvas)                                                                        \
    X(15, CreateObjectTable, CreateObjectTable)                                                                        \
    X(16, GetObjectTableSize, GetObjectTableSize)                                                                      \
    X(17, GetTableObject, GetTableObject)                                                                              \
    X(18, DeleteTableObject, DeleteTableObject)                                                                        \
    X(19, StoreObject1, StoreObject1)                                                                                  \
    X(20, StoreObject2, StoreObject2)                                                                                  \
    X(21, StoreObject3, StoreObject3)                                                                                  \
    X(22, SelectChannel1, SelectChannel1)                                                                              \
    X(23, SelectChannel2, SelectChannel2)                                                                              \
    X(24, SelectChannel3, SelectChannel3)                                                                              \
    X(25, FillCanvasRect, FillCanvasRect)                                                                              \
    X(26, FrameCanvasRect, FrameCanvasRect)                                                                            \
    X(27, FillCanvasBox, FillCanvasBox)                                                                                \
    X(28, RefreshCanvasRect, RefreshCanvasRect)                                                                        \
    X(29, InitStereoRect, InitStereoRect)                                                                              \
    X(30, MoveStereoRect, MoveStereoRect)                                                                              \
    X(31, FlattenStereoRect, FlattenStereoRect)                                                                        \
    X(32, RefreshStereoRect, RefreshStereoRect)                                                                        \
    X(33, CopyStereoRect, CopyStereoRect)                                                                              \
    X(34, CreateRectStack, CreateRectStack)                                                                            \
    X(35, PushStereoRect, PushStereoRect)                                                                              \
    X(36, PopStereoRect, PopStereoRect)                                                                                \
    X(37, SetViewProjection, SetViewProjection)                                                                        \
    X(38, BeginView, BeginView)                                                                                        \
    X(39, EndView, EndView)                                                                                            \
    X(40, GetCurrentView, GetCurrentView)                                                                              \
    X(41, SetPauseBox, SetPauseBox)                                                                                    \
    X(42, ClearPauseBox, ClearPauseBox)                                                                                \
    X(43, IsPauseBoxSet, IsPauseBoxSet)                                                                                \
    X(44, GetPauseBoxMatch, GetPauseBoxMatch)                                                                          \
    X(45, GetPauseBoxCaption, GetPauseBoxCaption)                                                                      \
    X(46, GetPauseBoxText, GetPauseBoxText)                                                                            \
    X(47, WriteFileText, WriteFileText)                                                                                \
    X(48, WriteFileFormatted, WriteFileFormatted)                                                                      \
    X(49, ReadFileNumber, ReadFileNumber)                                                                              \
    X(50, ShowCanvasOrConsole, ShowCanvasOrConsole)                                                                    \
    X(51, WriteConsoleText, WriteConsole)                                                                              \
    X(52, WriteConsoleFormatted, WriteConsoleFormatted)                                                                \
    X(53, GetConsoleControl, GetConsoleControl)

// The older generation's group.
#define KALVOS_GRAPHICS_SLOTS(X)                                                                                       \
    X(0, DeleteHandle, DeleteHandle)                                                                                   \
    X(1, MakeBrush, MakeBrush)                                                                                         \
    X(2, MakeFont, MakeFont)                                                                                           \
    X(3, FillBox, FillBox)                                                                                             \
    X(4, DestroySurface, DestroySurface)                                                                               \
    X(5, GetOutputWindow, GetOutputWindow)                                                                             \
    X(6, CreateSurface, CreateSurface)                                                                                 \
    X(7, ShowSurface, ShowSurface)                                                                                     \
    X(8, ClearSurface, ClearSurface)                                                                                   \
    X(9, HideSurface, HideSurface)                                                                                     \
    X(10, ScrollForLine, ScrollForLine)                                                                                \
    X(11, AdvanceLine, AdvanceLine)                                                                                    \
    X(12, DrawTextLine, DrawTextLine)
