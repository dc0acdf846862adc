// The user's settings, kept in memory for the whole run.
#pragma once
#include <windows.h>

#include "host/base/text_size.h"

struct HostSettings {
    int useEditor;                      // non-zero: Edit starts the chosen editor
    char editorCommandLine[kTextSize];  // "%m" marks the file's path
    char editorFile[kTextSize];
    int editorFilterIndex;
    char editorFolder[kTextSize];  // ends with a separator
    int loadFilterIndex;
    WORD hotKey;  // hot key control encoding
};

// The settings of this run; the option dialogs change them in place.
HostSettings* CurrentSettings();

void SetDefaultSettings();
void LoadSettings();
void SaveSettings();
