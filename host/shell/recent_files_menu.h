// The recent files in the File menu, numbered &1 to &4 above Exit.
#pragma once

// Shows the list of this run in the main window's File menu again.
void ShowRecentFiles();

// A file opened by Load or named on the command line goes first in the list.
void NoteOpenedFile(const char* path);

// File > &1 to &4 (index 0 to 3): opens the file as Load does. A file that no
// longer exists leaves the list, with a box that says so.
void OpenRecentFile(int index);
