// First argument of a Windows command line, split by the platform's rules.
#pragma once

#include <cstddef>

// Copies the first argument of commandLine into out (NUL-terminated) and
// returns its length. Blanks and tabs separate arguments; a double quote
// starts or ends a quoted part, in which blanks and tabs are kept; inside a
// quoted part two double quotes stand for one. Backslashes are literal
// unless they precede a double quote: 2n of them then give n backslashes and
// the quote keeps its meaning, 2n+1 give n backslashes and a literal quote.
//
// An argument that does not fit into outSize - 1 characters is no argument:
// out is left empty and the result is 0. A null or blank commandLine gives 0.
std::size_t FirstCommandLineArgument(const char* commandLine, char* out, std::size_t outSize);
