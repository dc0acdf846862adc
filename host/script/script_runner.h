// The current file: opened as the plug-in library, or run as a script.
#pragma once

extern char currentFolder[260];  // ends with its separator
extern char currentFileName[260];

void OpenCurrentFile(int reserved);

// The Load dialog's file types: description and pattern pairs, NUL-separated.
void BuildOpenFilter(char* filter);
