// The conf decoder on any file: it never reads past the bytes or stores a
// text without its NUL, a complete reading re-encodes to exactly the bytes it
// consumed, and any settings encode to a file that reads back whole, while
// every cut copy of that file reads as corrupt.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "host/settings/conf_format.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The search is bounded by kTextSize because the text may have no NUL at all, where strlen would
// run on past the array.
bool HasNul(const char (&text)[kTextSize]) { return std::memchr(text, '\0', kTextSize) != nullptr; }

// Texts are compared only up to their NUL, since the bytes behind it may differ: FillText leaves
// 'x' there. Both sides must therefore be terminated before the call.
bool SameSettings(const HostSettings& a, const HostSettings& b)
{
    return a.useEditor == b.useEditor && std::strcmp(a.editorCommandLine, b.editorCommandLine) == 0
           && std::strcmp(a.editorFile, b.editorFile) == 0 && a.editorFilterIndex == b.editorFilterIndex
           && std::strcmp(a.editorFolder, b.editorFolder) == 0 && a.loadFilterIndex == b.loadFilterIndex
           && a.hotKey == b.hotKey;
}

bool SamePlacement(const WindowPlacement& a, const WindowPlacement& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Draws at most kTextSize - 1 characters, so the NUL fits even for the longest text. The
// characters may include NULs of their own, in which case strcmp sees a shorter text than was
// drawn.
void FillText(FuzzedDataProvider& input, char (&text)[kTextSize])
{
    std::memset(text, 'x', kTextSize);
    const std::string value = input.ConsumeRandomLengthString(kTextSize - 1);
    std::memcpy(text, value.data(), value.size());
    text[value.size()] = '\0';
}

void CheckDecoding(const std::vector<unsigned char>& file)
{
    HostSettings settings;
    WindowPlacement placement;
    // With no NUL present beforehand, any NUL that HasNul finds later must have been stored by the
    // reader.
    std::memset(&settings, 'x', sizeof settings);  // no NUL anywhere before reading
    std::memset(&placement, 'x', sizeof placement);
    const ConfReading reading = ReadConfFields(file.data(), file.size(), &settings, &placement);
    FUZZ_CHECK(reading.consumed <= file.size());
    // The implication runs one way: a complete reading includes the placement, but a placement may
    // have been read in a reading that is not complete.
    FUZZ_CHECK(!reading.complete || reading.placementRead);
    if (!reading.complete)
        return;
    FUZZ_CHECK(reading.consumed >= kConfMinSize && reading.consumed <= kConfMaxSize);
    FUZZ_CHECK(HasNul(settings.editorCommandLine) && HasNul(settings.editorFile) && HasNul(settings.editorFolder));
    std::vector<unsigned char> again;
    AppendConfFields(again, settings, placement);
    // The sizes are compared first because they bound the memcmp: consumed is already known to lie
    // within the file, so again.size() bytes can be read from both. Bytes after the consumed part
    // are allowed and ignored.
    FUZZ_CHECK(again.size() == reading.consumed);
    FUZZ_CHECK(std::memcmp(again.data(), file.data(), again.size()) == 0);
}

void CheckEncoding(FuzzedDataProvider& input)
{
    HostSettings settings;
    WindowPlacement placement;
    settings.useEditor = input.ConsumeIntegral<std::int32_t>();
    FillText(input, settings.editorCommandLine);
    FillText(input, settings.editorFile);
    settings.editorFilterIndex = input.ConsumeIntegral<std::int32_t>();
    FillText(input, settings.editorFolder);
    settings.loadFilterIndex = input.ConsumeIntegral<std::int32_t>();
    settings.hotKey = input.ConsumeIntegral<std::uint16_t>();
    // A braced list is evaluated left to right, so an input gives the same four values with every
    // compiler. Function arguments would not promise that order.
    placement = {input.ConsumeIntegral<std::int32_t>(), input.ConsumeIntegral<std::int32_t>(),
                 input.ConsumeIntegral<std::int32_t>(), input.ConsumeIntegral<std::int32_t>()};

    std::vector<unsigned char> file;
    AppendConfFields(file, settings, placement);
    FUZZ_CHECK(file.size() >= kConfMinSize && file.size() <= kConfMaxSize);
    HostSettings read;
    WindowPlacement readPlacement;
    ConfReading reading = ReadConfFields(file.data(), file.size(), &read, &readPlacement);
    FUZZ_CHECK(reading.complete && reading.placementRead && reading.consumed == file.size());
    FUZZ_CHECK(SameSettings(settings, read) && SamePlacement(placement, readPlacement));

    // The range is inclusive and ends one short of the whole, so at least the last byte is
    // missing: a file of 100 bytes is cut to between 0 and 99.
    const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, file.size() - 1);
    // The cut copy gets its own block, so that a read past the cut leaves the allocation instead
    // of finding the rest of the whole file.
    const std::vector<unsigned char> shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    reading = ReadConfFields(shorter.data(), shorter.size(), &read, &readPlacement);
    FUZZ_CHECK(!reading.complete && reading.consumed <= cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file as it stands, in a block of exactly its size.
    CheckDecoding(std::vector<unsigned char>(data, data + size));
    // The provider only reads the input, so the same bytes serve twice: first as a file, then as
    // the source of settings.
    FuzzedDataProvider input(data, size);
    CheckEncoding(input);
    return 0;
}
