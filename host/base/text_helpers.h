#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

// Path, file and text routines shared by the host. Texts are NUL-terminated
// 8-bit strings; a character is one byte. None of them keeps state.

// Writes the n plain bytes of a scrambled text (see scrambled_text.h) to out.
char* Descramble(const unsigned char* stored, char* out, int n);

// Position just after the last path separator, or the path itself when it has none.
const char* FileNamePart(const char* path);
char* FileNamePart(char* path);

// Cuts path in place at its file-name part: folder gets the folder with its
// trailing separator (or ""), name the file name. Both hold at least strlen(path)+1.
void SplitPath(char* folder, char* name, char* path);

// Writes folder followed by name into out (size bytes): 1 done; 0 when the
// two do not fit, with out empty.
int JoinPath(char* out, std::size_t size, const char* folder, const char* name);

// 1 with *extension at the text after the file name's last dot; 0 (and
// *extension untouched) when the file name has no dot.
int GetExtension(const char* path, const char** extension);

enum ReadWholeFileResult { readWholeFileDone = 0, readWholeFileNoFile = 1, readWholeFileNoMemory = 2 };

// Reads a whole file into a malloc'd buffer (caller frees). With terminate set
// a NUL follows the bytes and *size counts it. Returns a ReadWholeFileResult.
int ReadWholeFile(char** buffer, const char* path, int* size, int terminate);

// Creates or empties the file and writes count bytes: 1 done, 0 not written
// (not opened, a short write, or a flush or close that failed).
int WriteWholeFile(const char* path, int count, const void* data);

// The set routines are inline plain loops: scripts ask them of every
// character of every line, where a call (into the runtime's strchr, say)
// for each cost more than the rest of the line's work.

// A set is a string whose characters are its members; NUL is never a member.
inline int IsInSet(const char* set, char c)
{
    if (c == '\0')
        return 0;
    for (; *set != '\0'; ++set)
        if (*set == c)
            return 1;
    return 0;
}

// Advances the cursor over members of the set.
template <typename Char> inline void SkipSet(Char** cursor, const char* set)
{
    while (IsInSet(set, **cursor))
        ++*cursor;
}

// Advances the cursor up to the first member of the set or the end of the text.
template <typename Char> inline void SkipToSet(Char** cursor, const char* set)
{
    while (**cursor != '\0' && !IsInSet(set, **cursor))
        ++*cursor;
}

// 1 when pattern occurs in text (case counts). An empty text contains nothing;
// an empty pattern is in every non-empty text.
int ContainsText(const char* text, const char* pattern);

// Copies text with its NUL into room, which grows only when it is too small
// and never shrinks. For texts copied at every line of a script: a plain loop,
// where calls into the runtime's string routines cost more than the copy.
inline void CopyIntoRoom(std::vector<char>* room, const char* text)
{
    // Local copies of the room's start and size: a char store may alias
    // anything, so the vector's own would be read again at every character.
    char* to = room->data();
    std::size_t size = room->size();
    for (std::size_t i = 0;; ++i) {
        if (i == size) {
            room->resize(2 * size + 32);
            to = room->data();
            size = room->size();
        }
        const char c = text[i];
        to[i] = c;
        if (c == '\0')
            return;
    }
}

// printf into a string, of any length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list arguments);
