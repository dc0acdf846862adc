// Opening the current file: loaded as the plug-in library, or run as a script.
#pragma once

#include "host/script/script_lines.h"

void OpenCurrentFile(int reserved);

// Reads the script at path as opening it does, with the host's break line:
// ReadWholeFile's result; *text, the cut text, is the caller's to free.
int ReadScriptFile(const char* path, char** text, ScriptStart* start);
