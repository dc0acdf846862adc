// The registry texts of a file type: which class, which program, which
// command and icon. Plain text work, apart from the registry itself.
#pragma once

#include <string>

struct FileTypeRequest {
    const char* libraryPath;  // the base library's own file
    const char* applicationName;
    const char* subfolder;  // the library's folder below the program's, or ""
    const char* programFile;
    int iconIndex;          // a negative one names the icon by its resource number
    const char* extension;  // with its dot
    const char* longDescription;
    const char* shortDescription;
};

struct FileTypeKeys {
    std::string className;    // application + "." + extension without its dot
    std::string programPath;  // at most 259 characters
    std::string openCommand;  // "program" "%1"
    std::string defaultIcon;  // program,index
};

// The program's folder from the library's own path: the library's folder,
// or the one above it when the library's folder is named subfolder (any
// case). Empty when the path has no folder.
std::string ProgramFolderOf(const char* libraryPath, const char* subfolder);

// Fills keys and gives true when every text is present and fits: texts and
// the program's path at most 259 characters, a class name at most 255 (the
// registry's limit for a key name), an extension of a dot and at least one
// character, names without the registry's separator or quotes.
bool MakeFileTypeKeys(const FileTypeRequest& request, FileTypeKeys* keys);
