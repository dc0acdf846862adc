#include "host/script/script_lines.h"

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

}  // namespace

int NextScriptLine(char** cursor, char** line) { return NextLine(cursor, line, nullptr, nullptr); }

int NextNumberedScriptLine(NumberedScriptCursor* cursor, char** line, int* lineNumber)
{
    int startLines = 0;
    const int found = NextLine(&cursor->at, line, &cursor->lineEnds, &startLines);
    *lineNumber = startLines + 1;
    return found;
}
