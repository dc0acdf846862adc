// Why the platform failed to load a plug-in DLL, from the file's own headers
// and import table. Portable: the Windows side reads the file and says which
// DLLs can be found.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class LoadCause {
    unknown,       // nothing in the file explains it
    noFile,        // the file is not there
    notDll,        // no PE image, a program, or a truncated file
    wide64,        // a 64-bit DLL
    otherMachine,  // a 32-bit DLL for another processor; detail: its name
    missingDll,    // an imported DLL that is not found; detail: its name
    initFailed,    // DllMain returned FALSE
};

// The loader's error codes that tell causes apart.
inline constexpr std::uint32_t kErrorBadFormat = 193;    // ERROR_BAD_EXE_FORMAT
inline constexpr std::uint32_t kErrorInitFailed = 1114;  // ERROR_DLL_INIT_FAILED

struct LoadCauseFacts {
    LoadCause cause;
    std::string detail;
};

// bytes/size: the file's contents (fileFound false when it could not be
// opened); loaderError: what the loader said; isFound answers whether an
// imported DLL can be found where the loader looks.
LoadCauseFacts ClassifyLoadFailure(const unsigned char* bytes, std::size_t size, bool fileFound,
                                   std::uint32_t loaderError, bool (*isFound)(const char* dll, void* context),
                                   void* context);
