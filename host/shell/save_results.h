// File > Save Picture As and Save Console As, and the session log's Save
// Session Log As: what the output area shows as a PNG or BMP file, the
// console's whole text and the whole log, each asked for with the platform's
// Save dialog. A file is replaced only once it is written whole; the status
// bar then names it.
#pragma once
#include <windows.h>

// Greyed with nothing to show.
bool CanSavePicture();

void SavePictureAs(HWND owner);
void SaveConsoleAs(HWND owner);
void SaveSessionLogAs(HWND owner);

// Writes the console's whole text, CR LF line ends as the control keeps
// them: 1 done, 0 nothing changed at path.
int WriteConsoleFile(const char* path);
// Writes the whole session log: 1 done, 0 nothing changed at path.
int WriteSessionLogFile(const char* path);
