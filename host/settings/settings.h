// The user's settings, kept in memory for the whole run.
#pragma once
#include <windows.h>

struct HostSettings {
    int useEditor;                // non-zero: Edit starts the chosen editor
    char editorCommandLine[260];  // "%m" marks the file's path
    char editorFile[260];
    int editorFilterIndex;
    char editorFolder[260];  // ends with a separator
    int loadFilterIndex;
    WORD hotKey;  // hot key control encoding
};

extern HostSettings hostSettings;

void SetDefaultSettings();
void LoadSettings();
void SaveSettings();
