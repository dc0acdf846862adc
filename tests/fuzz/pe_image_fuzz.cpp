// kalvos-check on any file: the PE reader stays inside the buffer, and the
// rules and the report accept whatever it read. A file that is no PE image
// reads no names and is always an error.
#include <vector>

#include "host/base/pe_image.h"
#include "checker/plugin_check.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly that size, so that AddressSanitizer sees any read past it.
    const std::vector<unsigned char> bytes(data, data + size);
    const PeImage image = ReadPeImage(bytes);
    if (!image.isPe) {
        FUZZ_CHECK(image.exports.empty() && image.imports.empty());
        FUZZ_CHECK(!image.error.empty());
    }
    const PluginReport report = CheckPlugin(image, CheckerLibrarySearch("", ""));
    if (!image.isPe)
        FUZZ_CHECK(ErrorCount(report) > 0);
    for (const std::string& name : image.exports)
        FindNearMiss(name);
    const std::string text = FormatReport("fuzz.dll", image, report);
    FUZZ_CHECK(text.find("result: ") != std::string::npos);
    return 0;
}
