// Files dropped on the input box.
#pragma once
#include <windows.h>
#include <shellapi.h>

// A single dropped file types its full path at the caret; nothing is opened.
// The drop is released in every case.
// While a run is on the stack the path waits, as a typed line does.
void TakeDroppedFiles(HWND input, HDROP drop);
void InsertPathAtCaret(HWND input, const char* path);
