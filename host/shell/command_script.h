// The text of a script that replays the command lines sent to a plug-in.
#pragma once

#include <string>
#include <vector>

// A comment line (a leading space is added when it has none), the plug-in's
// path, the break line, then each command line; every line ends in CR LF.
// Command lines lose their leading and trailing spaces, which the words do
// not need and which would make a line a comment; lines left empty are dropped.
std::string BuildCommandScript(const char* comment, const char* pluginPath, const char* breakLine,
                               const std::vector<std::string>& commandLines);

// The plug-in's line in a script saved as scriptPath: relative to the
// script's folder when the DLL lies in it or below (the runner looks for a
// relative name beside its script), else the DLL's full path.
std::string LibraryLineFor(const char* scriptPath, const char* pluginPath);

// The file name the Save dialog suggests: the current file's name without
// its extension, then "-session.kvs"; "session.kvs" without a current file.
std::string SuggestedScriptName(const char* currentFileName);
