// File > Save Picture As and Save Console As: what the output area shows as
// a PNG or BMP file, and the console's whole text, each asked for with the
// platform's Save dialog. A file is replaced only once it is written whole.
#pragma once
#include <windows.h>

// Greyed with nothing to show.
bool CanSavePicture();

void SavePictureAs(HWND owner);
void SaveConsoleAs(HWND owner);

// Writes the console's whole text, CR LF line ends as the control keeps
// them: 1 done, 0 nothing changed at path.
int WriteConsoleFile(const char* path);
