// The platform's file dialogs: open-file for the Load command and the editor
// choice, and the save dialog that Save Commands as Script opens.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include "host/base/text_size.h"

using FilterBuilder = void (*)(char* filter);

// Writes the strings firstId to lastId of the string table as a filter: each
// NUL-ended, a missing one empty, and one more NUL at the end.
void BuildResFilter(char* filter, UINT firstId, UINT lastId);

// Room for the filter pairs that a builder writes: six texts and the final NUL.
inline constexpr int kFilterSize = 6 * kTextSize + 1;

// folder and name hold kTextSize bytes and receive the choice; filterIndex
// (may be null) goes in and comes back. 1 when the user chose a file.
int BrowseForFile(char* folder, char* name, int* filterIndex, FilterBuilder buildFilter, const char* defaultExtension,
                  HWND owner, const char* title, DWORD flags);

// The save dialog, opened in folder with path's text (kTextSize bytes: a
// suggested name, or "") preset; the dialog itself asks before an existing
// file is replaced. filter is a built filter list; filterIndex goes in and
// comes back. 1 when the user chose a file, which path then names.
int BrowseForSaveFile(HWND owner, const char* filter, int* filterIndex, const char* defaultExtension, const char* title,
                      const char* folder, char* path);

// The file dialogs of comdlg32.dll, which loads when the first one opens.
BOOL OpenFileDialog(OPENFILENAMEA* request);
BOOL SaveFileDialog(OPENFILENAMEA* request);
