// The base library orvane.dll as the host and the setup program see it: one
// export that hands out a table of cdecl functions addressed by slot number.
#pragma once

#include <windows.h>

// Entry point exported by the base library under its plain name.
using OrvaneLoadBaseFn = void**(__cdecl*)(HINSTANCE caller, HMODULE library);
inline constexpr const char* kOrvaneLoadBaseName = "Orvane_LoadBase";

// Slots of the table that Orvane_LoadBase returns.
inline constexpr int kBaseSlotGetBaseData = 4;
inline constexpr int kBaseSlotFileExists = 18;
inline constexpr int kBaseSlotGetSpecialFolder = 21;
inline constexpr int kBaseSlotPathFromCommandLine = 28;
inline constexpr int kBaseSlotWriteEditText = 41;
inline constexpr int kBaseSlotSecondTable = 49;  // holds data: the second table's address

// Slots of the second table.
inline constexpr int kSecondSlotRegisterFileType = 24;

// Buffers handed to the base library hold this many bytes.
inline constexpr int kBasePathSize = 260;

// Modes of WriteEditText.
inline constexpr int kEditTextReplace = 0;
inline constexpr int kEditTextAppendLine = 1;

using GetBaseDataFn = void*(__cdecl*)();
using FileExistsFn = int(__cdecl*)(const char* path, int flags);
using GetSpecialFolderFn = int(__cdecl*)(char* buffer, int folderId);
using PathFromCommandLineFn = int(__cdecl*)(char* buffer, const char* commandLine);
using WriteEditTextFn = int(__cdecl*)(HWND window, int controlId, int mode, const char* text);
using RegisterFileTypeFn = int(__cdecl*)(const char* applicationName, const char* subfolder, const char* programFile,
                                         int reserved, int flags, const char* extension, const char* longDescription,
                                         const char* shortDescription, void* baseData, HICON icon);

// A loaded base library. module is kept even when the entry point is
// missing, so that it can be freed; table is null then.
struct BaseLibrary {
    HMODULE module;
    void** table;
};

// Loads the library by name or path and asks it for its table. A missing
// library or entry point is no error: table stays null.
void LoadBaseLibrary(BaseLibrary* base, const char* nameOrPath, HINSTANCE caller);

// Frees the module if one was loaded and clears the record.
void FreeBaseLibrary(BaseLibrary* base);

// Calls into the table; each gives the failure value (0, null or nothing)
// when there is no table or the slot is empty.
void* BaseGetBaseData(const BaseLibrary* base);
int BaseFileExists(const BaseLibrary* base, const char* path, int flags);
int BaseGetSpecialFolder(const BaseLibrary* base, char* buffer, int folderId);
void BasePathFromCommandLine(const BaseLibrary* base, char* buffer, const char* commandLine);
int BaseWriteEditText(const BaseLibrary* base, HWND window, int controlId, int mode, const char* text);
