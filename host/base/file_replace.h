// Replacing a file whole: the bytes go to a sibling with a fixed name, which
// takes the file's place only once every byte is known to be on the disk. A
// failed write (a full disk, a folder that cannot be written) leaves the
// previous file exactly as it was.
#pragma once
#include <cstddef>

// The sibling's name: path followed by '~'. 0 (out empty) when that does not
// fit size bytes.
int ReplacementPath(char* out, std::size_t size, const char* path);

// 1 when path now holds the count bytes; 0 when it was left untouched, with
// the system's error of the step that failed (GetLastError, errno) kept.
int ReplaceWholeFile(const char* path, int count, const void* data);

// Removes a sibling left by a save that was cut short.
void RemoveStrayReplacement(const char* path);
