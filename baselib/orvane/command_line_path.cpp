/*
 * Reads the first argument in one pass, with a flag for being inside quotes. Every character goes
 * through Put, which counts past the end of the buffer, so a single test at the end decides
 * whether the whole argument fitted.
 */
#include "baselib/orvane/command_line_path.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Appends one character, counting it even when out is full, so that the
// caller can tell afterwards whether the argument fitted.
void Put(char c, char* out, std::size_t outSize, std::size_t& length)
{
    // The last byte stays free for the NUL: an outSize of 4 stores at most indexes 0 to 2.
    if (length + 1 < outSize)
        out[length] = c;
    ++length;
}

}  // namespace

std::size_t FirstCommandLineArgument(const char* commandLine, char* out, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    out[0] = '\0';
    if (commandLine == nullptr)
        return 0;

    const char* p = commandLine;
    while (IsBlank(*p))
        ++p;

    std::size_t length = 0;
    bool quoted = false;
    while (*p != '\0' && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            std::size_t backslashes = 0;
            // The whole run is counted first, because its meaning depends on the character after
            // it.
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            if (*p != '"') {
                for (std::size_t i = 0; i < backslashes; ++i)
                    Put('\\', out, outSize, length);
                continue;
            }
            for (std::size_t i = 0; i < backslashes / 2; ++i)
                Put('\\', out, outSize, length);
            // Three backslashes and a quote give one backslash and a literal quote. Two give one
            // backslash, and the next round treats the quote as a delimiter.
            if (backslashes % 2 == 1) {
                Put('"', out, outSize, length);
                ++p;
            }
            continue;  // an unescaped quote is handled below
        }
        if (*p == '"') {
            if (quoted && p[1] == '"') {
                Put('"', out, outSize, length);
                p += 2;
                continue;
            }
            quoted = !quoted;
            ++p;
            continue;
        }
        Put(*p, out, outSize, length);
        ++p;
    }

    if (length + 1 > outSize) {
        out[0] = '\0';
        return 0;
    }
    out[length] = '\0';
    return length;
}
