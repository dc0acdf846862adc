// Opening a web address through an internet shortcut in the program's folder.
#pragma once

// Writes the shortcut file name beside the program, aiming at address, and
// hands it to the shell: 1 when written and opened, 0 when the file cannot
// be written or the shell cannot open it.
int OpenWebShortcut(const char* address, const char* fileName);
