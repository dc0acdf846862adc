#include "host/script/script_lines.h"

namespace {

// Plain tests on a local cursor: this runs for every character of a script.
inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

inline char* SkipLineBreaks(char* at)
{
    while (IsLineBreak(*at))
        ++at;
    return at;
}

inline char* SkipToLineBreak(char* at)
{
    while (*at != '\0' && !IsLineBreak(*at))
        ++at;
    return at;
}

}  // namespace

int NextScriptLine(char** cursor, char** line)
{
    char* at = *cursor;
    for (;;) {
        at = SkipLineBreaks(at);
        if (*at == '\0') {
            *cursor = at;
            return 0;
        }
        if (*at != ' ')
            break;
        at = SkipToLineBreak(at);  // comment line
    }

    char* start = at;
    at = SkipToLineBreak(at);
    char* end = at;
    while (end > start && end[-1] == ' ')
        --end;

    if (*end != '\0') {
        const bool endIsLineBreak = end == at;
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
