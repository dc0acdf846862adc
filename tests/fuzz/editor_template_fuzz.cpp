// The editor's command-line template: the expanded prefix and the position of
// the first %m match a plain walk of the template, a cut buffer stays inside
// its size, and the whole parameter text is complete or refused.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "host/shell/editor_template.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Expansion {
    std::string prefix;
    std::size_t restAt = std::string::npos;  // just after the first %m
};

Expansion Expand(const std::string& editorTemplate)
{
    Expansion expansion;
    bool percent = false;
    for (std::size_t i = 0; i < editorTemplate.size(); ++i) {
        const char c = editorTemplate[i];
        if (percent) {
            percent = false;
            if (c == 'm') {
                expansion.restAt = i + 1;
                return expansion;
            }
            if (c == '%')
                expansion.prefix += '%';
        } else if (c == '%') {
            percent = true;
        } else {
            expansion.prefix += c;
        }
    }
    return expansion;
}

std::string Text(FuzzedDataProvider& input)
{
    const std::string text = input.ConsumeRandomLengthString(400);
    return text.substr(0, text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t outSize = input.ConsumeIntegralInRange<std::size_t>(0, 1300);
    const std::string folder = Text(input);
    const std::string fileName = Text(input);
    const std::string editorTemplate = Text(input);
    const Expansion expected = Expand(editorTemplate);
    const char* const t = editorTemplate.c_str();

    std::vector<char> out(outSize + 1, 'x');  // one guard byte past the size given
    const char* rest = ExpandEditorTemplate(t, out.data(), outSize);
    FUZZ_CHECK(rest == (expected.restAt == std::string::npos ? t : t + expected.restAt));
    FUZZ_CHECK(out[outSize] == 'x');
    if (outSize > 0)
        FUZZ_CHECK(expected.prefix.substr(0, outSize - 1) == out.data());

    std::fill(out.begin(), out.end(), 'x');
    const int built = BuildEditorParameters(t, folder.c_str(), fileName.c_str(), out.data(), outSize);
    FUZZ_CHECK(out[outSize] == 'x');
    std::string whole = expected.prefix;
    if (expected.restAt != std::string::npos)
        whole += folder + fileName + editorTemplate.substr(expected.restAt);
    if (whole.size() < outSize) {
        FUZZ_CHECK(built == 1 && whole == out.data());
    } else {
        FUZZ_CHECK(built == 0);
        FUZZ_CHECK(outSize == 0 || out[0] == '\0');
    }
    return 0;
}
