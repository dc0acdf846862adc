/*
 * Turns the words of a command into a file name, and the name into the paths to try. ReadNameWords
 * gives the name, ScriptFolderFromTitle the script's folder, and NameCandidates joins the name to
 * the folders in order of preference. They write into the caller's buffers, and none passes off a
 * cut text as a result.
 */
#include "plugins/plot/plot_words.h"

#include <cstdio>
#include <cstring>

namespace {

// Case is ignored for A to Z alone, and '/' equals '\': "C:/Data/" matches "c:\data\". A last
// separator on one side only makes the folders differ.
bool SameFolder(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char ca = *a == '/' ? '\\' : (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        const char cb = *b == '/' ? '\\' : (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

bool Join(char* out, std::size_t size, const char* folder, const char* name)
{
    const int written = std::snprintf(out, size, "%s%s", folder, name);
    // snprintf returns the length it needed, so a value of size or more means out holds a cut
    // path.
    return written >= 0 && static_cast<std::size_t>(written) < size;
}

}  // namespace

// The name buffer may already hold some of the words when the result is not read.
NameRead ReadNameWords(int count, char** words, int first, char* name, std::size_t nameSize)
{
    if (first >= count)
        return NameRead::missing;
    if (words[first][0] != '"') {
        if (first + 1 < count)
            return NameRead::several;
        if (std::strlen(words[first]) >= nameSize)
            return NameRead::tooLong;
        std::strcpy(name, words[first]);
        return NameRead::read;
    }
    // The words "my and file.txt" with their outer quotes give 2 + 1 + 8 = 11 characters, so
    // nameSize must be at least 12.
    std::size_t at = 0;
    for (int i = first; i < count; ++i) {
        const char* word = words[i] + (i == first ? 1 : 0);
        std::size_t length = std::strlen(word);
        const bool closes = length > 0 && word[length - 1] == '"';
        if (closes)
            --length;
        if (std::memchr(word, '"', length) != nullptr)
            return NameRead::unclosed;  // a quote inside: no name we can tell apart
        const std::size_t space = i > first ? 1 : 0;
        if (at + space + length >= nameSize)
            return NameRead::tooLong;
        if (space)
            name[at++] = ' ';
        std::memcpy(name + at, word, length);
        at += length;
        name[at] = '\0';
        if (closes)
            return i + 1 < count ? NameRead::several : at > 0 ? NameRead::read : NameRead::missing;
    }
    return NameRead::unclosed;
}

bool IsRelativeName(const char* name)
{
    if (name[0] == '\\' || name[0] == '/')
        return false;
    return !(name[0] != '\0' && name[1] == ':');
}

bool ScriptFolderFromTitle(const char* title, char* folder, std::size_t folderSize)
{
    const char* marker = std::strstr(title, "Script=");
    if (marker == nullptr)
        return false;
    const char* path = marker + 7;
    const char* last = nullptr;
    for (const char* at = path; *at != '\0'; ++at)
        if (*at == '\\' || *at == '/')
            last = at;
    if (last == nullptr)
        return false;
    // The separator is kept, so a name can be joined straight on: "Script=C:\plots\run.txt" gives
    // the 9 characters C:\plots\.
    const std::size_t length = static_cast<std::size_t>(last - path) + 1;
    if (length >= folderSize)
        return false;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    return true;
}

int NameCandidates(const char* name, const char* scriptFolder, const char* workingFolder, char (*paths)[260])
{
    int count = 0;
    if (!IsRelativeName(name)) {
        if (Join(paths[count], 260, "", name))
            ++count;
        return count;
    }
    if (scriptFolder != nullptr && scriptFolder[0] != '\0' && Join(paths[count], 260, scriptFolder, name))
        ++count;
    // Keeps one folder from being listed twice. A count above 0 also shows that scriptFolder is
    // not null before SameFolder reads it.
    const bool same = count > 0 && workingFolder != nullptr && SameFolder(scriptFolder, workingFolder);
    if (!same && workingFolder != nullptr && Join(paths[count], 260, workingFolder, name))
        ++count;
    return count;
}
