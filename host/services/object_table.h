// The table of drawing objects that a plug-in hands to the host, the channel
// selections of its objects into the current canvas, and the rectangle fills
// and redraw requests that use its objects as brushes.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

struct ObjectTable {
    HGDIOBJ* entries;  // owned objects; null entries are empty
    int size;
};

extern ObjectTable objectTable;

int KALVOS_CALL CreateObjectTable(int size);                                    // slot 15
int KALVOS_CALL GetObjectTableSize();                                           // slot 16
HGDIOBJ KALVOS_CALL GetTableObject(int index);                                  // slot 17
int KALVOS_CALL DeleteTableObject(int index);                                   // slot 18
HGDIOBJ KALVOS_CALL StoreObject1(int index, HGDIOBJ object);                    // slot 19
HGDIOBJ KALVOS_CALL StoreObject2(int index, HGDIOBJ object);                    // slot 20
HGDIOBJ KALVOS_CALL StoreObject3(int index, HGDIOBJ object);                    // slot 21
int KALVOS_CALL SelectChannel1(int index);                                      // slot 22
int KALVOS_CALL SelectChannel2(int index);                                      // slot 23
int KALVOS_CALL SelectChannel3(int index);                                      // slot 24
int KALVOS_CALL FillCanvasRect(const RECT* rect, int index);                    // slot 25
int KALVOS_CALL FrameCanvasRect(const RECT* rect, int index);                   // slot 26
int KALVOS_CALL FillCanvasBox(int x, int y, int width, int height, int index);  // slot 27
int KALVOS_CALL RefreshCanvasRect(const RECT* rect, int index);                 // slot 28
