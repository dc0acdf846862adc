// Test programs run side by side on one X display, and a window's pixels
// read back from the screen are whatever lies on top there. A test that reads
// them first moves its main window into a part of the screen of its own,
// away from where other programs open their windows and boxes.
#pragma once
#include <windows.h>

// Moves window (top-level) into this process's own part of the screen and
// keeps it above other windows. Does nothing where the screen is too small
// to have such parts.
void MoveIntoOwnScreenSlot(HWND window);
