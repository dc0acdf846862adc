// Line ends for the edit control: every line end comes out as one CR LF, the
// other characters stay as they were, and a converted text converts to itself.
#include <string>

#include "baselib/orvane/edit_line_ends.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string WithoutLineBreaks(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (c != '\r' && c != '\n')
            kept += c;
    return kept;
}

std::size_t LineEnds(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++count;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = TextOf(data, size);
    const std::string shown = WithEditLineEnds(text.c_str());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r')
            FUZZ_CHECK(i + 1 < shown.size() && shown[i + 1] == '\n');
        if (shown[i] == '\n')
            FUZZ_CHECK(i > 0 && shown[i - 1] == '\r');
    }
    FUZZ_CHECK(WithoutLineBreaks(shown) == WithoutLineBreaks(text));
    FUZZ_CHECK(LineEnds(shown) == LineEnds(text));
    FUZZ_CHECK(shown.size() == WithoutLineBreaks(text).size() + 2 * LineEnds(text));
    FUZZ_CHECK(WithEditLineEnds(shown.c_str()) == shown);
    FUZZ_CHECK(WithEditLineEnds(nullptr).empty());
    return 0;
}
