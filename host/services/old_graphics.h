// The graphics function group of the older interface: brushes and fonts made
// from the plug-in's records, memory surfaces that the output area shows,
// and the scrolling text area drawn into a surface.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

// The plug-in's surface that the output area shows while no canvas is current.
extern MemorySurface* registeredSurface;

HandleRecord* KALVOS_CALL DeleteHandle(HandleRecord* record);                         // group slot 0
HBRUSH KALVOS_CALL MakeBrush(BrushSpec* brush);                                       // 1
HFONT KALVOS_CALL MakeFont(FontSpec* font);                                           // 2
void KALVOS_CALL FillBox(HDC dc, int x, int y, int width, int height, HBRUSH brush);  // 3
void KALVOS_CALL DestroySurface(MemorySurface* surface);                              // 4
void KALVOS_CALL CreateSurface(MemorySurface* surface);                               // 6
void KALVOS_CALL ShowSurface(MemorySurface* surface);                                 // 7
void KALVOS_CALL ClearSurface(MemorySurface* surface, HBRUSH brush);                  // 8
void KALVOS_CALL HideSurface();                                                       // 9
void KALVOS_CALL ScrollForLine(TextArea* area);                                       // 10
void KALVOS_CALL AdvanceLine(TextArea* area);                                         // 11
void KALVOS_CALL DrawTextLine(TextArea* area, const char* text);                      // 12
