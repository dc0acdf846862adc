// Stereo rectangles and their stack. The entries are placeholders for now:
// each does nothing and reports failure; only the stack's state exists.
#pragma once
#include "sdk/kalvos_plugin.h"

struct RectStack {
    StereoRect* entries;  // null: no stack
    int capacity;
    int top;  // entries in use
};

extern RectStack rectStack;

// Unload: frees the stack; capacity and top become 0.
void FreeRectStack();

void KALVOS_CALL InitStereoRect(StereoRect* s, int shift, int left, int top, int right,
                                int bottom);                                     // slot 29
void KALVOS_CALL MoveStereoRect(StereoRect* s, int shift, int dx, int dy);       // slot 30
int KALVOS_CALL FlattenStereoRect(StereoRect* s);                                // slot 31
void KALVOS_CALL RefreshStereoRect(StereoRect* s, int index);                    // slot 32
StereoRect* KALVOS_CALL CopyStereoRect(StereoRect* dst, const StereoRect* src);  // slot 33
int KALVOS_CALL CreateRectStack(int capacity);                                   // slot 34
int KALVOS_CALL PushStereoRect(const StereoRect* s);                             // slot 35
int KALVOS_CALL PopStereoRect(StereoRect* out);                                  // slot 36
