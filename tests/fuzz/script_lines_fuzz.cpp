// Script text: NextScriptLine cuts the same lines as a plain split by the line
// rules, stays inside the text, and every line passes the runner's checks
// (library extension, break line, word split) without reading past it.
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "host/base/text_helpers.h"
#include "host/plugin/command_words.h"
#include "host/script/script_lines.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Runs of CR/LF separate lines; a line starting with a space is a comment;
// trailing spaces go.
std::vector<std::string> ExpectedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != ' ') {
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

void CheckLibraryLine(const char* line)
{
    const char* extension = nullptr;
    if (GetExtension(line, &extension)) {
        FUZZ_CHECK(extension > line && extension <= line + std::strlen(line));
        FUZZ_CHECK(extension[-1] == '.');
        FUZZ_CHECK(std::strpbrk(extension, "\\/") == nullptr);
        (void)strcasecmp(extension, "dll");
    } else {
        FUZZ_CHECK(std::strchr(FileNamePart(line), '.') == nullptr);
    }
}

void CheckCommandLine(char* line)
{
    const std::string original = line;
    const int count = CountCommandWords(line);
    FUZZ_CHECK(count >= 1);  // a script line is never empty and never starts with a space
    std::vector<char*> words(static_cast<std::size_t>(count));
    SplitCommandWords(line, words.data());
    for (char* word : words) {
        FUZZ_CHECK(*word != '\0');
        FUZZ_CHECK(std::strchr(word, ' ') == nullptr);
    }
    FUZZ_CHECK(std::string(words[0]) == original.substr(0, original.find(' ')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    // The script buffer exactly as ReadWholeFile leaves it: the bytes and one NUL.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const char* const begin = buffer.data();
    const char* const end = begin + buffer.size();

    const std::vector<std::string> expected = ExpectedLines(text);
    std::vector<char*> lines;
    char* cursor = buffer.data();
    char* line = nullptr;
    while (NextScriptLine(&cursor, &line)) {
        FUZZ_CHECK(cursor >= begin && cursor < end);
        FUZZ_CHECK(line >= begin && line < cursor);
        FUZZ_CHECK(lines.empty() || line > lines.back());
        lines.push_back(line);
    }
    FUZZ_CHECK(*cursor == '\0');
    FUZZ_CHECK(lines.size() == expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(lines[i] == expected[i]);

    if (lines.empty())
        return 0;
    CheckLibraryLine(lines[0]);
    const std::size_t firstCommand = lines.size() > 1 && std::strcmp(lines[1], "Kalvos Script Commands") == 0 ? 2 : 1;
    for (std::size_t i = firstCommand; i < lines.size(); ++i)
        CheckCommandLine(lines[i]);
    return 0;
}
