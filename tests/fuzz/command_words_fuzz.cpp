// Command words: the count and the split agree with a plain split at runs of
// spaces, and the split writes only into the line and the counted entries.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin/command_words.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::string> ExpectedWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = line.find_first_not_of(' ');
    while (start != std::string::npos) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    const std::vector<std::string> expected = ExpectedWords(text);

    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    const int count = CountCommandWords(line.data());
    FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) == expected.size());

    // Exactly as many entries as counted, so that a write past them is caught.
    std::unique_ptr<char*[]> words(new char*[static_cast<std::size_t>(count) + (count == 0 ? 1 : 0)]);
    SplitCommandWords(line.data(), words.get());
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(words[i] >= line.data() && words[i] < line.data() + line.size());
        FUZZ_CHECK(expected[static_cast<std::size_t>(i)] == words[i]);
    }

    // The one-pass split: a capacity one short leaves the line alone, an exact
    // one cuts it as above, writing no entry past the capacity.
    std::vector<char> again(text.begin(), text.end());
    again.push_back('\0');
    if (count > 0) {
        std::unique_ptr<char*[]> tooFew(new char*[static_cast<std::size_t>(count) - 1]);
        FUZZ_CHECK(SplitCommandWordsWithin(again.data(), tooFew.get(), count - 1) == count);
        FUZZ_CHECK(std::memcmp(again.data(), text.data(), text.size()) == 0);
    }
    FUZZ_CHECK(SplitCommandWordsWithin(again.data(), words.get(), count) == count);
    for (int i = 0; i < count; ++i)
        FUZZ_CHECK(expected[static_cast<std::size_t>(i)] == words[i]);
    return 0;
}
