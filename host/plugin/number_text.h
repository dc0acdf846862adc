// A text with one number in it: the command status (string 5002) and the
// reply prefix. A script shows both at every line, so their one %d is filled
// in without the general formatter.
#pragma once
#include <cstddef>

// Writes what snprintf(out, size, format, number) writes and returns what it
// returns; a format with any conversion but one %d goes to snprintf itself.
int FormatNumberText(char* out, size_t size, const char* format, int number);
