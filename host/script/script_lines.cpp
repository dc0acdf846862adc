#include "host/script/script_lines.h"

#include "host/base/text_helpers.h"

namespace {

const char lineBreaks[] = "\r\n";

}  // namespace

int NextScriptLine(char** cursor, char** line)
{
    for (;;) {
        SkipSet(cursor, lineBreaks);
        if (**cursor == '\0')
            return 0;
        if (**cursor != ' ')
            break;
        SkipToSet(cursor, lineBreaks);  // comment line
    }

    char* start = *cursor;
    SkipToSet(cursor, lineBreaks);
    char* end = *cursor;
    while (end > start && end[-1] == ' ')
        --end;

    if (*end != '\0') {
        const bool endIsLineBreak = end == *cursor;
        *end = '\0';
        // With trailing spaces cut, the cursor still sits on the line break,
        // which the next call skips.
        if (endIsLineBreak)
            ++*cursor;
    }
    *line = start;
    return 1;
}
