#pragma once

#include <cstdarg>
#include <cstdio>

// File helpers of the service table: plain cdecl functions on streams that the
// plug-in opened and closes.

// Size of the buffer for one formatted text: at most 259 characters and a NUL.
inline constexpr int limitedTextSize = 260;

// Formats like vsprintf into out (limitedTextSize bytes), cutting the text at
// limitedTextSize - 1 characters. Returns the length of the text in out.
int FormatLimitedText(char* out, const char* format, va_list args);

// Writes the text's bytes without its NUL; returns the count the stream reports.
int WriteFileText(std::FILE* stream, const char* text);

// Formats as FormatLimitedText does and writes the result like WriteFileText.
int WriteFileFormatted(std::FILE* stream, const char* format, ...);

// Reads the next number: a token ended by CR, LF, space, NUL or the end of the
// stream, converted as atof does (tabs belong to the token; a token is cut at
// limitedTextSize - 1 characters). Returns out, or null (out untouched) when
// the stream holds no further token.
double* ReadFileNumber(double* out, std::FILE* stream);
