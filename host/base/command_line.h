// Command lines split by the platform's rules, for Kalvos, kalvos-run,
// kalvos-check and the base library alike. Portable: plain texts in and out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Splits the argument that starts at the first character of at that is no
// blank or tab into *argument, and returns where it ends; null when only
// blanks and tabs are left. Blanks and tabs separate arguments; a double
// quote starts or ends a quoted part, in which blanks and tabs are kept;
// inside a quoted part two double quotes stand for one. Backslashes are
// literal unless they precede a double quote: 2n of them then give n
// backslashes and the quote keeps its meaning, 2n+1 give n backslashes and
// a literal quote.
const char* NextCommandLineArgument(const char* at, std::string* argument);

// Every argument of commandLine (null: none).
std::vector<std::string> SplitCommandLine(const char* commandLine);

// Copies the first argument of commandLine into out (NUL-terminated) and
// returns its length. An argument that does not fit into outSize - 1
// characters is no argument: out is left empty and the result is 0. A null
// or blank commandLine gives 0.
std::size_t FirstCommandLineArgument(const char* commandLine, char* out, std::size_t outSize);

// The arguments after a process's own name, which is split by a rule of its
// own: in quotes up to the next quote, else up to the first blank or tab.
std::vector<std::string> ArgumentsAfterProgramName(const char* commandLine);

// The program's arguments after its name: on Windows split from the
// process's command line by the rules above, elsewhere argv as it came.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// argument quoted so that NextCommandLineArgument gives it back as it is.
std::string QuoteCommandLineArgument(const std::string& argument);
