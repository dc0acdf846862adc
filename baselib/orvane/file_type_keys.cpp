/*
 * Checks the texts of a request and builds the registry strings from them. MakeFileTypeKeys gets
 * the program's folder from ProgramFolderOf and assigns to keys only after the last check, so a
 * refused request leaves them unchanged.
 */
#include "baselib/orvane/file_type_keys.h"

#include <cstring>

namespace {

constexpr std::size_t kMaxText = 259;
constexpr std::size_t kMaxKeyName = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const char* a, std::size_t aLength, const char* b)
{
    if (std::strlen(b) != aLength)
        return false;
    for (std::size_t i = 0; i < aLength; ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// An empty text passes, a null one does not.
bool FitsText(const char* text) { return text != nullptr && std::strlen(text) <= kMaxText; }

// A name that becomes part of a key or of a quoted command.
bool IsPlainName(const char* name)
{
    // A quote in the name would end the quoted program path in openCommand too early.
    return FitsText(name) && name[0] != '\0' && std::strpbrk(name, "\\/:\"") == nullptr;
}

bool IsExtension(const char* extension)
{
    // Only the leading dot is allowed: ".kvs" passes, ".tar.gz" does not.
    return IsPlainName(extension) && extension[0] == '.' && extension[1] != '\0'
           && std::strpbrk(extension + 1, " \t.") == nullptr;
}

}  // namespace

std::string ProgramFolderOf(const char* libraryPath, const char* subfolder)
{
    if (libraryPath == nullptr)
        return "";
    std::size_t end = std::strlen(libraryPath);
    while (end > 0 && !IsSeparator(libraryPath[end - 1]))
        --end;
    if (end == 0)
        return "";
    std::size_t start = end - 1;  // at the separator that ends the folder's last part
    while (start > 0 && !IsSeparator(libraryPath[start - 1]))
        --start;
    // For "C:\App\base\orvane.dll" and "base", end is 12 and start is 7, so the four characters
    // between them match and the result is "C:\App\". The test on start keeps "base\orvane.dll"
    // from giving an empty folder.
    bool inSubfolder = subfolder != nullptr && subfolder[0] != '\0' && start > 0
                       && SameName(libraryPath + start, end - 1 - start, subfolder);
    return std::string(libraryPath, inSubfolder ? start : end);
}

bool MakeFileTypeKeys(const FileTypeRequest& request, FileTypeKeys* keys)
{
    if (!FitsText(request.libraryPath) || !IsPlainName(request.applicationName) || !FitsText(request.subfolder)
        || !IsPlainName(request.programFile) || !IsExtension(request.extension) || !FitsText(request.longDescription)
        || !FitsText(request.shortDescription))
        return false;
    std::string folder = ProgramFolderOf(request.libraryPath, request.subfolder);
    std::string program = folder + request.programFile;
    // Skipping the dot avoids a double one: "App" and ".kvs" give "App.kvs".
    std::string className = std::string(request.applicationName) + "." + (request.extension + 1);
    if (folder.empty() || program.size() > kMaxText || className.size() > kMaxKeyName)
        return false;
    keys->className = className;
    keys->programPath = program;
    keys->openCommand = "\"" + program + "\" \"%1\"";
    keys->defaultIcon = program + "," + std::to_string(request.iconIndex);
    return true;
}
