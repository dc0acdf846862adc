#pragma once

// A command line is cut into words at spaces (code 32 only; a tab belongs to its word).

// Number of words: maximal runs of non-space characters.
int CountCommandWords(const char* line);

// Cuts line in place, a NUL over the space after each word, and stores each
// word's start in words, which holds CountCommandWords(line) entries.
void SplitCommandWords(char* line, char** words);
