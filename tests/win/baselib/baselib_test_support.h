// Small helpers of the base library's tests: scratch folders, library
// copies and registry reads.
#pragma once
#include <windows.h>

#include <string>

#include "tests/support/test_files.h"

// An empty folder under the temporary folder, with its separator.
inline std::string ScratchFolder(const std::string& name)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kalvos-baselib-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    EmptyFolder(folder);
    return folder;
}

// The default text of root\path, or "" when there is none.
inline std::string RegistryText(HKEY root, const std::string& path, const char* name = nullptr)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "";
    char text[1024] = "";
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        text[0] = '\0';
    RegCloseKey(key);
    return text;
}

inline bool RegistryKeyExists(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Deletes root\path with everything below it.
inline void DeleteRegistryTree(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[MAX_PATH];
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
        DeleteRegistryTree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}
