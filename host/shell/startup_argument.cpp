#include "host/shell/startup_argument.h"

#include <cstring>
#include <string>

#include "host/base/command_line.h"

bool CommandLineNamesFile(const char* commandLine)
{
    if (commandLine == nullptr)
        return false;
    const char* start = commandLine + strspn(commandLine, " \t");
    std::string argument;
    const char* end = NextCommandLineArgument(start, &argument);
    // Quotes alone, as written, name nothing even where they leave a quote.
    return end != nullptr && !argument.empty() && std::string(start, end).find_first_not_of('"') != std::string::npos;
}
