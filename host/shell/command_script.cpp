#include "host/shell/command_script.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string WithoutOuterSpaces(const std::string& line)
{
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string BuildCommandScript(const char* comment, const char* pluginPath, const char* breakLine,
                               const std::vector<std::string>& commandLines)
{
    std::string script;
    // An empty comment gets the space too, so its line is never empty.
    if (comment[0] != ' ')
        script += ' ';
    script += comment;
    script += kLineEnd;
    script += pluginPath;
    script += kLineEnd;
    script += breakLine;
    script += kLineEnd;
    for (const std::string& line : commandLines) {
        std::string words = WithoutOuterSpaces(line);
        if (words.empty())
            continue;
        script += words;
        script += kLineEnd;
    }
    return script;
}

std::string SuggestedScriptName(const char* currentFileName)
{
    std::string name = currentFileName;
    // Only the last extension goes: "a.b.kvs" gives "a.b-session.kvs", and ".kvs" gives
    // "session.kvs".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name.empty() ? "session.kvs" : name + "-session.kvs";
}
