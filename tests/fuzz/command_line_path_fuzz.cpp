// The first argument of a command line, as PathFromCommandLine takes it into
// its 260-byte buffer: any text quoted by the platform's rules comes back
// exactly, whatever follows it, and a cut buffer never holds a cut argument.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/base/command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kPathBufferSize = 260;

std::size_t FirstArgument(const std::string& commandLine, std::vector<char>& out)
{
    std::fill(out.begin(), out.end(), 'x');
    return FirstCommandLineArgument(commandLine.c_str(), out.data(), out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t outSize = input.ConsumeIntegralInRange<std::size_t>(1, 700);
    std::string argument = input.ConsumeRandomLengthString(600);
    argument = argument.substr(0, argument.find('\0'));
    const std::string& commandLine = argument;
    const std::string tail = input.ConsumeRemainingBytesAsString();

    // Any text, as it stands: the result fits and is what the buffer holds,
    // and a smaller buffer gives the same argument or none at all.
    std::vector<char> wide(4096), out(outSize);
    const std::size_t length = FirstArgument(commandLine, wide);
    FUZZ_CHECK(length < wide.size() && std::strlen(wide.data()) == length);
    if (commandLine.find_first_of(" \t\"") == std::string::npos)
        FUZZ_CHECK(commandLine == wide.data());  // nothing to split or unquote
    const std::size_t cut = FirstArgument(commandLine, out);
    if (length + 1 <= outSize) {
        FUZZ_CHECK(cut == length && std::strcmp(out.data(), wide.data()) == 0);
    } else {
        FUZZ_CHECK(cut == 0 && out[0] == '\0');
    }

    // The text quoted, then a blank and anything: the text comes back.
    const std::string quoted = QuoteCommandLineArgument(argument) + " " + tail.substr(0, tail.find('\0'));
    std::vector<char> path(kPathBufferSize);
    const std::size_t pathLength = FirstArgument(quoted, path);
    if (argument.size() + 1 <= kPathBufferSize) {
        FUZZ_CHECK(pathLength == argument.size());
        FUZZ_CHECK(argument == path.data());
    } else {
        FUZZ_CHECK(pathLength == 0 && path[0] == '\0');
    }
    return 0;
}
