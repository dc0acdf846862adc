// ReadFileNumber over any stream: it yields the tokens that CR, LF, space and
// NUL separate, each cut at 259 characters and converted as atof does, then
// null with the out value untouched.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/services/file_helpers.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::string> ExpectedTokens(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> tokens;
    std::string token;
    bool begun = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\r' || c == '\n' || c == ' ' || c == '\0') {
            if (begun)
                tokens.push_back(token);
            token.clear();
            begun = false;
            continue;
        }
        begun = true;
        if (token.size() < kTextSize - 1)
            token += c;
    }
    if (begun)
        tokens.push_back(token);
    return tokens;
}

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A stream of exactly these bytes; an empty one is an empty file.
    std::FILE* stream =
        size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    FUZZ_CHECK(stream != nullptr);
    const std::vector<std::string> expected = ExpectedTokens(data, size);
    std::size_t read = 0;
    double value = 0.0;
    while (ReadFileNumber(&value, stream) == &value) {
        FUZZ_CHECK(read < expected.size());
        FUZZ_CHECK(SameNumber(value, std::atof(expected[read].c_str())));
        ++read;
        value = -12345.5;
    }
    FUZZ_CHECK(read == expected.size());
    FUZZ_CHECK(read == 0 || value == -12345.5);
    FUZZ_CHECK(ReadFileNumber(&value, stream) == nullptr);
    std::fclose(stream);
    return 0;
}
