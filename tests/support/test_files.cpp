/*
 * Builds Windows paths to the build's programs and fixtures, and reads, writes and clears files
 * for the tests. Contents pass through strings in binary mode, so line ends and zero bytes survive
 * unchanged.
 */
#include "tests/support/test_files.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

std::string WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The build folders are Linux paths; Wine shows the Linux root as drive Z:.
static std::string BuildFolderPath(const char* folder, const char* name)
{
    // With folder "/build/bin" and name "a.exe" this gives "Z:\build\bin\a.exe".
    return WindowsPath(std::string("Z:") + folder + "/" + name);
}

std::string ProgramPath(const char* name) { return BuildFolderPath(KALVOS_PROGRAM_DIR, name); }

std::string FixturePath(const char* name) { return BuildFolderPath(KALVOS_FIXTURE_DIR, name); }

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

void EmptyFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        // Following "." would recurse into the same folder without end, and ".." would empty the
        // parent.
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // RemoveDirectoryA removes only an empty folder, so its contents go first; the added
            // backslash keeps the recursive call's precondition.
            EmptyFolder(folder + name + "\\");
            RemoveDirectoryA((folder + name).c_str());
        } else {
            // DeleteFileA refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((folder + name).c_str());
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
