#pragma once

// A command line is cut into words at spaces (code 32 only; a tab belongs to its word).

// Number of words: maximal runs of non-space characters.
int CountCommandWords(const char* line);

// Cuts line in place, a NUL over the space after each word, and stores each
// word's start in words, which holds CountCommandWords(line) entries.
void SplitCommandWords(char* line, char** words);

// Both in one pass: when line has at most capacity words, cuts it as
// SplitCommandWords does into words. Returns the number of words; when that
// exceeds capacity, line and words are left as they were.
int SplitCommandWordsWithin(char* line, char** words, int capacity);
