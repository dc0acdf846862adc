// The current file: the folder and name that Reload, Edit and the title use.
#pragma once

// The current file's folder, ending with its separator, and its name.
const char* CurrentFolder();
const char* CurrentFileName();
// Makes folder and name (each at most 259 characters) the current file.
void SetCurrentFile(const char* folder, const char* name);
// Splits a full path into the current folder and name; 0 when it does not fit.
int SetCurrentPath(const char* path);
