// How Pravix reads the number word of m, r and N: the whole word must be the
// number, so that a typo is refused instead of being read as 0 and written
// over the user's data.
#ifndef PRAVIX_PARAMETER_WORDS_H
#define PRAVIX_PARAMETER_WORDS_H

// An optional sign and decimal digits, within int's range: "20", "-3", "+7".
// "forty", "12abc", "1e3", "2.0" and "" are none; *value is left as it was.
bool ReadCountWord(const char* word, int* value);

// A finite decimal number: an optional sign, digits with at most one point
// (at least one digit), then an optional exponent: "0.01", "1e-3", ".5",
// "-2E+4". "abc", "12abc", "1e", "inf", "nan", "0x10" and "" are none, nor
// is a number too large for a double; *value is left as it was.
bool ReadRealWord(const char* word, double* value);

#endif
