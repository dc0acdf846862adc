#include "host/plugin/command_words.h"

#include "host/base/text_helpers.h"

namespace {

const char wordSeparators[] = " ";

}  // namespace

int CountCommandWords(const char* line)
{
    int count = 0;
    const char* cursor = line;
    for (;;) {
        SkipSet(&cursor, wordSeparators);
        const char* wordStart = cursor;
        SkipToSet(&cursor, wordSeparators);
        if (cursor == wordStart)
            return count;
        ++count;
    }
}

void SplitCommandWords(char* line, char** words)
{
    int count = 0;
    char* cursor = line;
    for (;;) {
        SkipSet(&cursor, wordSeparators);
        char* wordStart = cursor;
        SkipToSet(&cursor, wordSeparators);
        if (cursor == wordStart)
            return;
        words[count++] = wordStart;
        if (*cursor == ' ')
            *cursor++ = '\0';
    }
}
