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

// The file name the Save dialog suggests: the current file's name without
// its extension, then "-session.kvs"; "session.kvs" without a current file.
std::string SuggestedScriptName(const char* currentFileName);
