/*
 * Keeps one folder and one name in static buffers that both setters overwrite, so a pointer from
 * either getter shows the new file after a change.
 */
#include "host/script/current_file.h"

#include <windows.h>

#include <cstring>

#include "host/base/text_helpers.h"
#include "host/base/text_size.h"

static char currentFolder[kTextSize];
static char currentFileName[kTextSize];

const char* CurrentFolder() { return currentFolder; }

const char* CurrentFileName() { return currentFileName; }

void SetCurrentFile(const char* folder, const char* name)
{
    lstrcpynA(currentFolder, folder, kTextSize);
    lstrcpynA(currentFileName, name, kTextSize);
}

int SetCurrentPath(const char* path)
{
    // Tested before anything is written, so a refused path leaves the old file current.
    if (strlen(path) >= static_cast<size_t>(kTextSize))
        return 0;
    char copy[kTextSize];
    strcpy(copy, path);
    SplitPath(currentFolder, currentFileName, copy);
    return 1;
}
