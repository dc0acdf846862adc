/*
 * Splits and quotes command lines in a single left-to-right scan. NextCommandLineArgument does the
 * parsing; the splitting functions feed the end it returns back in as the next start, and
 * ArgumentsAfterProgramName steps over the program name first. QuoteCommandLineArgument is its
 * inverse. No state outlives a call.
 */
#include "host/base/command_line.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

}  // namespace

const char* NextCommandLineArgument(const char* at, std::string* argument)
{
    argument->clear();
    const char* p = SkipBlanks(at);
    if (*p == '\0')
        return nullptr;
    bool quoted = false;
    while (*p != '\0' && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            std::size_t backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            if (*p != '"') {
                // No quote follows, so the run is literal. The loop condition must look at *p
                // again, since it may now be a blank or the end.
                argument->append(backslashes, '\\');
                continue;
            }
            // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote. Two also
            // give one, but p stays on the quote, which then toggles quoted.
            argument->append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                *argument += '"';
                ++p;
            }
            continue;  // an unescaped quote is handled below
        }
        if (*p == '"') {
            if (quoted && p[1] == '"') {
                *argument += '"';
                p += 2;
                continue;
            }
            quoted = !quoted;
            ++p;
            continue;
        }
        *argument += *p;
        ++p;
    }
    // Not null even when the argument is empty, so a bare pair of quotes counts as an argument. An
    // unclosed quote runs to the end of the text.
    return p;
}

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> arguments;
    std::string argument;
    for (const char* at = commandLine; at != nullptr && (at = NextCommandLineArgument(at, &argument)) != nullptr;)
        arguments.push_back(argument);
    return arguments;
}

std::size_t FirstCommandLineArgument(const char* commandLine, char* out, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    out[0] = '\0';
    std::string argument;
    // The extra 1 is the terminating NUL: four characters need an outSize of 5.
    if (commandLine == nullptr || NextCommandLineArgument(commandLine, &argument) == nullptr
        || argument.size() + 1 > outSize)
        return 0;
    argument.copy(out, argument.size());
    out[argument.size()] = '\0';
    return argument.size();
}

std::vector<std::string> ArgumentsAfterProgramName(const char* commandLine)
{
    if (commandLine == nullptr)
        return {};
    const char* p = commandLine;
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p != '\0' && !IsBlank(*p))
            ++p;
    }
    // Text directly behind the closing quote of the name becomes the first argument.
    return SplitCommandLine(p);
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return ArgumentsAfterProgramName(GetCommandLineA());
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

std::string QuoteCommandLineArgument(const std::string& argument)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: one becomes
        // three, which the parser reads as one backslash and a literal quote.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Doubled so that the closing quote still ends the argument: one trailing backslash is written
    // as two.
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}
