#include "host/script/script_lines.h"

#include <cstring>

#include "host/base/text_helpers.h"

namespace {

// Plain tests on a local cursor: this runs for every character of a script.
inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Counts the line ends it passes when lines is not null: each LF, and each
// CR that no LF follows.
inline char* SkipLineBreaks(char* at, int* lines)
{
    while (IsLineBreak(*at)) {
        if (lines != nullptr && (*at == '\n' || at[1] != '\n'))
            ++*lines;
        ++at;
    }
    return at;
}

inline char* SkipToLineBreak(char* at)
{
    while (*at != '\0' && !IsLineBreak(*at))
        ++at;
    return at;
}

// lines: null, or the line ends passed, kept up to date; *startLines gets
// their count at the line's start.
inline int NextLine(char** cursor, char** line, int* lines, int* startLines)
{
    char* at = *cursor;
    for (;;) {
        at = SkipLineBreaks(at, lines);
        if (*at == '\0') {
            *cursor = at;
            return 0;
        }
        if (*at != ' ')
            break;
        at = SkipToLineBreak(at);  // comment line
    }

    char* start = at;
    if (lines != nullptr)
        *startLines = *lines;
    at = SkipToLineBreak(at);
    char* end = at;
    while (end > start && end[-1] == ' ')
        --end;

    if (*end != '\0') {
        const bool endIsLineBreak = end == at;
        // The line end the NUL takes is counted before it goes.
        if (endIsLineBreak && lines != nullptr && (*at == '\n' || at[1] != '\n'))
            ++*lines;
        *end = '\0';
        // With trailing spaces cut, the cursor still sits on the line break,
        // which the next call skips.
        if (endIsLineBreak)
            ++at;
    }
    *cursor = at;
    *line = start;
    return 1;
}

// "dll" in any letter case: no other letters fold to these.
bool IsDllExtension(const char* extension)
{
    const char* dll = "dll";
    for (; *dll != '\0'; ++extension, ++dll) {
        const char c = *extension >= 'A' && *extension <= 'Z' ? static_cast<char>(*extension - 'A' + 'a') : *extension;
        if (c != *dll)
            return false;
    }
    return *extension == '\0';
}

}  // namespace

int NextScriptLine(char** cursor, char** line) { return NextLine(cursor, line, nullptr, nullptr); }

int NextNumberedScriptLine(NumberedScriptCursor* cursor, char** line, int* lineNumber)
{
    int startLines = 0;
    const int found = NextLine(&cursor->at, line, &cursor->lineEnds, &startLines);
    *lineNumber = startLines + 1;
    return found;
}

ScriptStart StartScript(char* text, int size, const char* breakLine)
{
    // The bytes are judged before any line is cut out of them.
    ScriptStart start = {ScriptShape::noLine, nullptr, nullptr, {text}, NoteScriptText(text, size)};
    int lineNumber = 0;
    if (!NextNumberedScriptLine(&start.commands, &start.libraryLine, &lineNumber)) {
        start.libraryLine = nullptr;
        return start;
    }
    const char* extension = nullptr;
    if (!GetExtension(start.libraryLine, &extension)) {
        start.shape = ScriptShape::noExtension;
        return start;
    }
    if (!IsDllExtension(extension)) {
        start.shape = ScriptShape::wrongExtension;
        return start;
    }
    if (!NextNumberedScriptLine(&start.commands, &start.breakLine, &lineNumber)) {
        start.breakLine = nullptr;
        start.shape = ScriptShape::libraryOnly;
        return start;
    }
    start.shape = strcmp(start.breakLine, breakLine) == 0 ? ScriptShape::commands : ScriptShape::wrongBreak;
    return start;
}

int ReadScript(const char* path, const char* breakLine, char** text, ScriptStart* start)
{
    int size = 0;
    *text = nullptr;
    const int result = ReadWholeFile(text, path, &size, 1);
    // The read added a NUL after the bytes, which size counts.
    if (result == readWholeFileDone)
        *start = StartScript(*text, size - 1, breakLine);
    return result;
}
