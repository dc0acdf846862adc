// The limited formatter behind WriteConsoleFormatted and WriteFileFormatted:
// whatever the format and its values, the text is the full vsprintf text cut
// at 259 characters, NUL-terminated inside its 260 bytes, and its length is
// what is written to a stream.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "host/services/file_helpers.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

enum class ValueKind { integer, real, text };

// Keeps the input's text, but makes every conversion one that takes a value
// of the kind given (or a literal %), so that the eight values always match.
std::string SafeFormat(const std::string& raw, ValueKind kind, int* conversions)
{
    static const char integerConversions[] = "diuxXoc";
    static const char realConversions[] = "feEgGaA";
    std::string format;
    *conversions = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            format += raw[i];
            continue;
        }
        std::string conversion = "%";
        std::size_t j = i + 1;
        while (j < raw.size() && std::strchr("-+ #0", raw[j]) != nullptr && raw[j] != '\0')
            conversion += raw[j++];
        for (int digits = 0; j < raw.size() && raw[j] >= '0' && raw[j] <= '9'; ++j)
            if (digits++ < 3)  // widths up to 999: wider than the buffer, not a memory test
                conversion += raw[j];
        if (j < raw.size() && raw[j] == '.') {
            conversion += raw[j++];
            for (int digits = 0; j < raw.size() && raw[j] >= '0' && raw[j] <= '9'; ++j)
                if (digits++ < 3)
                    conversion += raw[j];
        }
        const unsigned char pick = j < raw.size() ? static_cast<unsigned char>(raw[j]) : 0;
        if (pick == '%') {
            format += "%%";
        } else if (*conversions < 8) {
            conversion += kind == ValueKind::text      ? 's'
                          : kind == ValueKind::integer ? integerConversions[pick % 7]
                                                       : realConversions[pick % 7];
            format += conversion;
            ++*conversions;
        } else {
            format += "%%";
        }
        i = j < raw.size() ? j : raw.size();
    }
    return format;
}

int Limited(char* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = FormatLimitedText(out, format, args);
    va_end(args);
    return length;
}

std::string Full(const char* format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const ValueKind kind = input.PickValueInArray({ValueKind::integer, ValueKind::real, ValueKind::text});
    int integers[8];
    double reals[8];
    for (int& value : integers)
        value = input.ConsumeIntegral<int>();
    for (double& value : reals)
        value = input.ConsumeFloatingPoint<double>();
    std::string text = input.ConsumeRandomLengthString(700);
    text = text.substr(0, text.find('\0'));
    std::string raw = input.ConsumeRemainingBytesAsString();
    raw = raw.substr(0, raw.find('\0'));
    int conversions = 0;
    const std::string format = SafeFormat(raw, kind, &conversions);
    const char* f = format.c_str();
    const char* s = text.c_str();

    std::vector<char> out(kTextSize + 1, 'x');  // one guard byte past the 260
    std::string full;
    int length = 0;
    switch (kind) {
    case ValueKind::integer:
        length = Limited(out.data(), f, integers[0], integers[1], integers[2], integers[3], integers[4], integers[5],
                         integers[6], integers[7]);
        full = Full(f, integers[0], integers[1], integers[2], integers[3], integers[4], integers[5], integers[6],
                    integers[7]);
        break;
    case ValueKind::real:
        length = Limited(out.data(), f, reals[0], reals[1], reals[2], reals[3], reals[4], reals[5], reals[6], reals[7]);
        full = Full(f, reals[0], reals[1], reals[2], reals[3], reals[4], reals[5], reals[6], reals[7]);
        break;
    case ValueKind::text:
        length = Limited(out.data(), f, s, s, s, s, s, s, s, s);
        full = Full(f, s, s, s, s, s, s, s, s);
        break;
    }
    FUZZ_CHECK(out[kTextSize] == 'x');
    // A %c of 0 puts a NUL inside the text: the length still counts it.
    const std::size_t cut = full.size() < kTextSize - 1 ? full.size() : kTextSize - 1;
    FUZZ_CHECK(static_cast<std::size_t>(length) == cut);
    FUZZ_CHECK(std::memcmp(out.data(), full.data(), cut) == 0 && out[cut] == '\0');

    // The stream gets the text's bytes up to its NUL and nothing else.
    char* written = nullptr;
    std::size_t writtenSize = 0;
    std::FILE* stream = open_memstream(&written, &writtenSize);
    FUZZ_CHECK(stream != nullptr);
    const int count = WriteFileText(stream, out.data());
    std::fclose(stream);
    FUZZ_CHECK(static_cast<std::size_t>(count) == std::strlen(out.data()) && writtenSize == std::strlen(out.data()));
    FUZZ_CHECK(std::memcmp(written, out.data(), writtenSize) == 0);
    std::free(written);
    return 0;
}
