// The base library orvane.dll as the host and the setup program see it: one
// export that hands out a table of cdecl functions addressed by slot number.
#pragma once

#include <windows.h>

#include <cstdint>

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

// What GetBaseData hands out: a record from msvcrt's malloc that the caller
// owns and frees with free, valid after the library itself is freed. A
// record whose size field differs is of another layout and is not read.
struct BaseData {
    std::uint32_t size;     // sizeof(BaseData)
    std::uint32_t version;  // of the base library that made it
};
static_assert(sizeof(BaseData) == 8, "BaseData crosses between builds");
inline constexpr std::uint32_t kBaseVersion = 1;

// RegisterFileType(application, subfolder, program, iconIndex, flags,
// extension, longDescription, shortDescription, baseData, icon) registers the
// file type for the current user:
// - the class is application + "." + the extension without its dot, with the
//   long description as its name and the short one as its FriendlyTypeName;
// - the program is found from the library's own folder: when that folder's
//   last part is the subfolder name, the program is in the folder above it;
//   it opens a file given as its one quoted argument;
// - iconIndex picks the program's icon for DefaultIcon, counted from 0, or by
//   its resource number when negative (the icon handle cannot be stored in
//   the registry, so it is not used);
// - flags: kRegisterReplace lets the extension leave another class it names;
//   without it such an extension is left alone and nothing is written;
// - baseData, when present and of this layout, adds its version to the
//   class as "BaseVersion", so a later base library can tell who wrote it.
// Per-user classes are not seen by every shell (Wine's); when the shell does
// not then resolve the extension to the program, the same keys go into the
// machine-wide classes where those are writable. Gives 1 when the shell
// resolves the extension to the program, else 0; every text and path must
// fit 259 characters, or nothing is written. kalvos-setup passes iconIndex
// 0 (the program's first icon, its own) and flags kRegisterReplace.
inline constexpr int kRegisterReplace = 1;

// Modes of WriteEditText.
inline constexpr int kEditTextReplace = 0;
inline constexpr int kEditTextAppendLine = 1;

using GetBaseDataFn = void*(__cdecl*)();
using FileExistsFn = int(__cdecl*)(const char* path, int flags);
using GetSpecialFolderFn = int(__cdecl*)(char* buffer, int folderId);
using PathFromCommandLineFn = int(__cdecl*)(char* buffer, const char* commandLine);
using WriteEditTextFn = int(__cdecl*)(HWND window, int controlId, int mode, const char* text);
using RegisterFileTypeFn = int(__cdecl*)(const char* applicationName, const char* subfolder, const char* programFile,
                                         int iconIndex, int flags, const char* extension, const char* longDescription,
                                         const char* shortDescription, void* baseData, HICON icon);

// Extent of the tables our orvane.dll hands out; unused slots are null.
inline constexpr int kBaseTableSlots = 64;
inline constexpr int kSecondTableSlots = 32;

// A loaded base library. module is kept even when the entry point is
// missing, so that it can be freed; table is null then. ours: the library is
// our orvane.dll, whose writer's modes are the ones described above; another
// base library's modes are its own.
struct BaseLibrary {
    HMODULE module;
    void** table;
    bool ours;
};

// Whether the module carries the resource by which our orvane.dll names itself.
bool IsOurBaseLibrary(HMODULE module);

// Loads the library by name or path and asks it for its table. A missing
// library or entry point is no error: table stays null. A plain name is
// looked for only in the program's folder and the system folder, never in
// the working folder or on PATH, where anyone could plant a copy.
void LoadBaseLibrary(BaseLibrary* base, const char* nameOrPath, HINSTANCE caller);

// The search of a plain name where the loader cannot limit it itself: the
// program's folder, then the system folder, each by full path. Null when
// neither holds the library or a path does not fit 259 characters.
HMODULE LoadFromProgramOrSystemFolder(const char* name);

// Frees the module if one was loaded and clears the record.
void FreeBaseLibrary(BaseLibrary* base);

// Calls into the table; each gives the failure value (0, null or nothing)
// when there is no table or the slot is empty.
void* BaseGetBaseData(const BaseLibrary* base);
int BaseFileExists(const BaseLibrary* base, const char* path, int flags);
int BaseGetSpecialFolder(const BaseLibrary* base, char* buffer, int folderId);
void BasePathFromCommandLine(const BaseLibrary* base, char* buffer, const char* commandLine);
int BaseWriteEditText(const BaseLibrary* base, HWND window, int controlId, int mode, const char* text);
void** BaseSecondTable(const BaseLibrary* base);
int BaseRegisterFileType(const BaseLibrary* base, const char* applicationName, const char* subfolder,
                         const char* programFile, int iconIndex, int flags, const char* extension,
                         const char* longDescription, const char* shortDescription, void* baseData, HICON icon);
