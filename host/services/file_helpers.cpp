#include "host/services/file_helpers.h"

#include <cstdlib>
#include <cstring>

int FormatLimitedText(char* out, const char* format, va_list args)
{
    constexpr int maxLength = kTextSize - 1;
    // Whatever a failing format leaves unwritten reads as the end of the text.
    std::memset(out, 0, kTextSize);
    if (format == nullptr)
        return 0;
#ifdef _WIN32
    // msvcrt's own formatter, so plug-ins get the runtime library's vsprintf
    // behaviour; it leaves a text of exactly maxLength characters unterminated.
    const int length = _vsnprintf(out, maxLength, format, args);
    out[maxLength] = '\0';
    return length >= 0 ? length : static_cast<int>(std::strlen(out));
#else
    const int length = std::vsnprintf(out, kTextSize, format, args);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    return length < maxLength ? length : maxLength;
#endif
}

int WriteFileText(std::FILE* stream, const char* text)
{
    if (stream == nullptr || text == nullptr)
        return 0;
    return static_cast<int>(std::fwrite(text, 1, std::strlen(text), stream));
}

int WriteFileFormatted(std::FILE* stream, const char* format, ...)
{
    if (stream == nullptr || format == nullptr)
        return 0;
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    FormatLimitedText(text, format, args);
    va_end(args);
    return WriteFileText(stream, text);
}

double* ReadFileNumber(double* out, std::FILE* stream)
{
    if (out == nullptr || stream == nullptr)
        return nullptr;
    constexpr int maxLength = kTextSize - 1;
    char token[kTextSize];
    int length = 0;
    bool tokenBegun = false;
    for (;;) {
        const int c = std::fgetc(stream);
        if (c == EOF) {
            if (!tokenBegun)
                return nullptr;
            break;  // the last number of a stream needs no separator after it
        }
        if (c == '\r' || c == '\n' || c == ' ' || c == '\0') {
            if (tokenBegun)
                break;
            continue;
        }
        tokenBegun = true;
        if (length < maxLength)
            token[length++] = static_cast<char>(c);
    }
    token[length] = '\0';
    *out = std::atof(token);
    return out;
}
