/*
 * Skips leading blanks, then quotes; a file is named only if a character other than a blank
 * follows.
 */
#include "host/shell/startup_argument.h"

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool CommandLineNamesFile(const char* commandLine)
{
    if (commandLine == nullptr)
        return false;
    const char* p = commandLine;
    while (IsBlank(*p))
        ++p;
    while (*p == '"')
        ++p;
    return *p != '\0' && !IsBlank(*p);
}
