#include "host/base/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "host/base/text_helpers.h"
#include "host/base/text_size.h"

int ReplacementPath(char* out, std::size_t size, const char* path)
{
    std::size_t length = std::strlen(path);
    if (length == 0 || length + 2 > size) {
        if (size > 0)
            out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path, length);
    out[length] = '~';
    out[length + 1] = '\0';
    return 1;
}

// Read back: a layer that reports success for bytes it did not keep is
// caught before the old file is given up.
static bool HoldsSize(const char* path, long size)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    const bool same = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) == size;
    std::fclose(file);
    return same;
}

// Only a file: a folder of the sibling's name is not ours to remove.
static void RemoveFile(const char* path)
{
#ifdef _WIN32
    DeleteFileA(path);
#else
    unlink(path);
#endif
}

static bool MoveOver(const char* from, const char* to)
{
#ifdef _WIN32
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

static void KeepErrorAround(void (*step)(const char*), const char* path)
{
#ifdef _WIN32
    const DWORD error = GetLastError();
    step(path);
    SetLastError(error);
#else
    const int error = errno;
    step(path);
    errno = error;
#endif
}

int ReplaceWholeFile(const char* path, int count, const void* data)
{
    char sibling[kTextSize];
    if (count < 0 || !ReplacementPath(sibling, sizeof sibling, path))
        return 0;
    // A sibling that a cut save left is not written into: it may be read-only,
    // or lead elsewhere.
    RemoveFile(sibling);
    if (!WriteWholeFile(sibling, count, data) || !HoldsSize(sibling, count) || !MoveOver(sibling, path)) {
        // The caller names the failed step's reason, not the clean-up's.
        KeepErrorAround(RemoveFile, sibling);
        return 0;
    }
    return 1;
}

void RemoveStrayReplacement(const char* path)
{
    char sibling[kTextSize];
    if (ReplacementPath(sibling, sizeof sibling, path))
        RemoveFile(sibling);
}
