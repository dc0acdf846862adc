// Slot 24 of the second table: the file type for the current user, and
// machine-wide where the shell would not see it otherwise.
#pragma once

#include <windows.h>

int __cdecl RegisterFileType(const char* applicationName, const char* subfolder, const char* programFile, int iconIndex,
                             int flags, const char* extension, const char* longDescription,
                             const char* shortDescription, void* baseData, HICON icon);
