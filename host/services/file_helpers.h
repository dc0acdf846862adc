#pragma once

#include <cstdarg>
#include <cstdio>

#include "host/base/text_size.h"

// File helpers of the service table: plain cdecl functions on streams that the
// plug-in opened and closes.

// Formats like vsprintf into out (kTextSize bytes), cutting the text at
// kTextSize - 1 characters; a null format gives the empty text. Returns the
// length of the text in out.
int FormatLimitedText(char* out, const char* format, va_list args);

// Writes the text's bytes without its NUL; returns the count the stream
// reports, 0 for a null stream or text.
int WriteFileText(std::FILE* stream, const char* text);

// Formats as FormatLimitedText does and writes the result like WriteFileText;
// 0 for a null stream or format.
int WriteFileFormatted(std::FILE* stream, const char* format, ...);

// Reads the next number: a token ended by CR, LF, space, NUL or the end of the
// stream, converted as atof does (tabs belong to the token; a token is cut at
// kTextSize - 1 characters). Returns out, or null (out untouched) when
// the stream holds no further token or out or the stream is null.
double* ReadFileNumber(double* out, std::FILE* stream);
