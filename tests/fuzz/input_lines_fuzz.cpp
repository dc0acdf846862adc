// kalvos-run's standard input: fed in chunks of any size, the reader cuts the
// same lines as the whole input read at once by a plain split, keeps no line
// longer than its cut, and a NUL ends the lines there.
#include <cstring>
#include <string>
#include <vector>

#include "runner/input_lines.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::string> ExpectedLines(const std::string& bytes, std::size_t maxLine)
{
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, std::min(end - start, maxLine)));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t chunk = data[0] % 17 + 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr std::size_t kMaxLine = 8;
    InputLines input;
    input.maxLine = kMaxLine;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size() && InputWantsMore(input); at += chunk) {
        FeedInput(&input, bytes.data() + at, std::min(chunk, bytes.size() - at), &lines);
        FUZZ_CHECK(input.line.size() <= kMaxLine);
    }
    EndInput(&input, &lines);
    FUZZ_CHECK(lines == ExpectedLines(bytes, kMaxLine));
    const std::size_t nul = bytes.find('\0');
    FUZZ_CHECK(input.ended == (nul != std::string::npos));
    if (input.ended)
        FUZZ_CHECK(input.textAfterNul == (bytes.find_first_not_of(std::string(" \r\n\0", 4), nul) != std::string::npos));
    return 0;
}
