// File names in plot's commands: a name with spaces in double quotes, and
// where a relative name is looked for. Portable, so tested natively.
#pragma once

#include <cstddef>

enum class NameRead { read, missing, several, unclosed, tooLong };

// The name from words[first] on: one word, or the words from one that
// begins with a double quote to one that ends with it, joined by one space
// each (the host splits the line at spaces, so a run of spaces reads as one),
// the quotes left out. Words after the name are `several`.
NameRead ReadNameWords(int count, char** words, int first, char* name, std::size_t nameSize);

// A name with no drive and no leading separator.
bool IsRelativeName(const char* name);

// The folder of the script in the main window's title, whose end is
// "Script=" and the script's path; false when the title names no script.
bool ScriptFolderFromTitle(const char* title, char* folder, std::size_t folderSize);

// Where to look for a file, first place first: a relative name in the
// script's folder (when there is one) and then in the working folder, an
// other name as it stands. Folders end with a separator. The count of paths
// written, each of pathSize bytes; a path too long is left out.
int NameCandidates(const char* name, const char* scriptFolder, const char* workingFolder, char (*paths)[260]);
