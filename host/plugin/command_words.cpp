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

int SplitCommandWordsWithin(char* line, char** words, int capacity)
{
    int count = 0;
    char* cursor = line;
    for (;;) {
        SkipSet(&cursor, wordSeparators);
        char* wordStart = cursor;
        SkipToSet(&cursor, wordSeparators);
        if (cursor == wordStart)
            break;
        if (count < capacity)
            words[count] = wordStart;
        ++count;
    }
    if (count > capacity)
        return count;
    // The line is cut only once its words are known to fit.
    for (int i = 0; i < count; ++i) {
        char* end = words[i];
        SkipToSet(&end, wordSeparators);
        if (*end == ' ')
            *end = '\0';
    }
    return count;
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
