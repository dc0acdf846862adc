// Paths and files that every Windows test program needs: the program folder
// and fixtures of the build as Windows paths, and whole-file reads and writes.
#pragma once

#include <string>

// Forward slashes become backslashes.
std::string WindowsPath(std::string path);

// A file in the build's program folder or fixture folder, as a Windows path.
std::string ProgramPath(const char* name);
std::string FixturePath(const char* name);

// Empty when the file cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Deletes everything inside folder (ending with a backslash), read-only files
// and subfolders included; the folder itself stays.
void EmptyFolder(const std::string& folder);
