// The files opened last, newest first, and their encoding in "conf" after the
// hot key: a count byte, then each path as its characters and a NUL.
#pragma once

#include <cstddef>
#include <vector>

#include "host/base/text_size.h"

inline constexpr int kRecentFileCount = 4;

struct RecentFiles {
    int count;
    char paths[kRecentFileCount][kTextSize];  // [0] is the newest
};

// The list of this run; "conf" fills it at start and keeps it at close.
RecentFiles* CurrentRecentFiles();

// Puts path first. The same path in other letter case moves up instead of
// coming twice; the oldest goes when the list is full. An empty path, or one
// of kTextSize characters or more, is not kept.
void AddRecentFile(RecentFiles* list, const char* path);

void RemoveRecentFile(RecentFiles* list, int index);

// Nothing for the empty list.
void AppendRecentFiles(std::vector<unsigned char>& out, const RecentFiles& list);

// Reads a list from the bytes after the hot key. No bytes: the empty list.
// Returns 0 with the empty list when the list is cut or overlong (more than
// kRecentFileCount paths, a path without its NUL within kTextSize bytes, an
// empty path); bytes after a whole list are left for later fields, and
// *used, when given, says how many bytes the list took.
int ReadRecentFiles(const unsigned char* bytes, std::size_t size, RecentFiles* list, std::size_t* used = nullptr);
