#include "host/plugin/command_words.h"

#include <climits>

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
    // One pass that cuts as it goes; a line with more words than fit is put
    // back as it was. Every word kept then had a space after it.
    int count = 0;
    char* at = line;
    for (;;) {
        while (*at == ' ')
            ++at;
        if (*at == '\0')
            break;
        if (count < capacity)
            words[count] = at;
        ++count;
        while (*at != '\0' && *at != ' ')
            ++at;
        if (*at == ' ' && count <= capacity)
            *at++ = '\0';
    }
    if (count > capacity) {
        for (int i = 0; i < capacity; ++i) {
            char* end = words[i];
            while (*end != '\0')
                ++end;
            *end = ' ';
        }
    }
    return count;
}

// The caller's array holds every word, so nothing is ever put back.
void SplitCommandWords(char* line, char** words) { SplitCommandWordsWithin(line, words, INT_MAX); }
