#include "host/services/old_graphics.h"

MemorySurface* registeredSurface = nullptr;

HandleRecord* KALVOS_CALL DeleteHandle(HandleRecord*) { return nullptr; }

HBRUSH KALVOS_CALL MakeBrush(BrushSpec*) { return nullptr; }

HFONT KALVOS_CALL MakeFont(FontSpec*) { return nullptr; }

void KALVOS_CALL FillBox(HDC, int, int, int, int, HBRUSH) {}

void KALVOS_CALL DestroySurface(MemorySurface*) {}

void KALVOS_CALL CreateSurface(MemorySurface*) {}

void KALVOS_CALL ShowSurface(MemorySurface*) {}

void KALVOS_CALL ClearSurface(MemorySurface*, HBRUSH) {}

void KALVOS_CALL HideSurface() {}

void KALVOS_CALL ScrollForLine(TextArea*) {}

void KALVOS_CALL AdvanceLine(TextArea*) {}

void KALVOS_CALL DrawTextLine(TextArea*, const char*) {}
