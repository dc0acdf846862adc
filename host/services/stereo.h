// Stereo rectangles and their stack: the entries of the current interface
// around the portable arithmetic, with the redraw and the copy of a
// rectangle's left-eye pixels into the right-eye canvas.
#pragma once
#include "host/services/stereo_rects.h"
#include "sdk/kalvos_plugin.h"

extern RectStack rectStack;

// Unload: frees the stack; capacity and top become 0.
void FreeRectStack();

// Refreshes s->rect in the current canvas and, with a right-eye canvas, the
// place of its right-eye copy; copyPixels also copies the left-eye pixels
// there first. A ViewSpec may be passed: only its head is read.
void RefreshStereoArea(const StereoRect* s, int index, bool copyPixels);

void KALVOS_CALL InitStereoRect(StereoRect* s, int shift, int left, int top, int right,
                                int bottom);                                     // slot 29
void KALVOS_CALL MoveStereoRect(StereoRect* s, int shift, int dx, int dy);       // slot 30
int KALVOS_CALL FlattenStereoRect(StereoRect* s);                                // slot 31
void KALVOS_CALL RefreshStereoRect(StereoRect* s, int index);                    // slot 32
StereoRect* KALVOS_CALL CopyStereoRect(StereoRect* dst, const StereoRect* src);  // slot 33
int KALVOS_CALL CreateRectStack(int capacity);                                   // slot 34
int KALVOS_CALL PushStereoRect(const StereoRect* s);                             // slot 35
int KALVOS_CALL PopStereoRect(StereoRect* out);                                  // slot 36
