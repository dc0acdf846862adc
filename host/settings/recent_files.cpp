/*
 * Keeps a short list of paths in fixed slots, newest in slot 0, and converts it to and from bytes.
 * Only the first count slots are in use; text in later slots is left over and has no meaning.
 * Adding a path removes its earlier entry, makes room, shifts the others down and writes the front
 * slot.
 */
#include "host/settings/recent_files.h"

#include <cstring>

static RecentFiles recentFiles;

RecentFiles* CurrentRecentFiles() { return &recentFiles; }

// Windows paths are alike in any letter case.
static bool SamePath(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // Only A to Z are folded; other bytes must match exactly.
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
    }
    // Both must end together, so a path does not match a longer one that starts with it.
    return *a == *b;
}

void RemoveRecentFile(RecentFiles* list, int index)
{
    if (index < 0 || index >= list->count)
        return;
    for (int i = index; i + 1 < list->count; ++i)
        std::strcpy(list->paths[i], list->paths[i + 1]);
    --list->count;
}

void AddRecentFile(RecentFiles* list, const char* path)
{
    std::size_t length = std::strlen(path);
    if (length == 0 || length >= static_cast<std::size_t>(kTextSize))
        return;
    for (int i = 0; i < list->count; ++i) {
        if (SamePath(list->paths[i], path)) {
            RemoveRecentFile(list, i);
            // The removal has changed the count and the slots, so the loop must not go on.
            break;
        }
    }
    if (list->count == kRecentFileCount)
        --list->count;
    // Copying from the end keeps a path from being overwritten before it has moved. With a full
    // list of 4, count is now 3 and slots 2, 1 and 0 go to 3, 2 and 1.
    for (int i = list->count; i > 0; --i)
        std::strcpy(list->paths[i], list->paths[i - 1]);
    std::memcpy(list->paths[0], path, length + 1);
    ++list->count;
}

void AppendRecentFiles(std::vector<unsigned char>& out, const RecentFiles& list)
{
    // An empty list is no bytes, so such a file is the plain settings alone.
    if (list.count == 0)
        return;
    out.push_back(static_cast<unsigned char>(list.count));
    for (int i = 0; i < list.count; ++i) {
        const char* path = list.paths[i];
        out.insert(out.end(), path, path + std::strlen(path) + 1);
    }
}

int ReadRecentFiles(const unsigned char* bytes, std::size_t size, RecentFiles* list, std::size_t* used)
{
    *list = {};
    if (used != nullptr)
        *used = 0;
    if (size == 0)
        return 1;
    int count = bytes[0];
    if (count > kRecentFileCount)
        return 0;
    std::size_t at = 1;
    // Built apart, so a failure halfway leaves the caller's list empty.
    RecentFiles read = {};
    for (; read.count < count; ++read.count) {
        // The limit keeps the search inside the input and ensures that a path with its NUL fits
        // its slot.
        std::size_t room = size - at < static_cast<std::size_t>(kTextSize) ? size - at : kTextSize;
        const void* end = std::memchr(bytes + at, '\0', room);
        if (end == nullptr || end == bytes + at)
            return 0;
        std::size_t length = static_cast<const unsigned char*>(end) - (bytes + at);
        std::memcpy(read.paths[read.count], bytes + at, length + 1);
        at += length + 1;
    }
    *list = read;
    if (used != nullptr)
        *used = at;
    return 1;
}
