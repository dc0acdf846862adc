#include "host/plugin/way_out_text.h"

#include <cstring>

#include "host/base/text_helpers.h"

namespace {

const char* const kFunctionNames[] = {"exit",        "_exit",           "abort",      "raise",
                                      "ExitProcess", "TerminateProcess", "ExitThread", "TerminateThread"};
constexpr std::uint32_t kWayOuts = sizeof kFunctionNames / sizeof kFunctionNames[0];

// What libstdc++'s terminate handler writes before it aborts.
const char kThrowing[] = "terminate called after throwing an instance of '";
const char kWhat[] = "  what():  ";
const char kNoException[] = "terminate called without an active exception";

// The plug-in's runtime's SIGABRT, whatever this build's own is.
constexpr int kRuntimeAbortSignal = 22;

bool StartsWith(const std::string& text, const char* start) { return text.compare(0, strlen(start), start) == 0; }

// The last escaped exception the runtime named: its type, and its what()
// when the next line gives one.
bool FindEscapedException(const std::vector<std::string>& lines, std::string* named)
{
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string& line = lines[i];
        if (StartsWith(line, kNoException))
            return false;
        if (!StartsWith(line, kThrowing))
            continue;
        std::string type = line.substr(strlen(kThrowing));
        if (!type.empty() && type.back() == '\'')
            type.pop_back();
        *named = type;
        if (i + 1 < lines.size() && StartsWith(lines[i + 1], kWhat))
            *named += ": " + lines[i + 1].substr(strlen(kWhat));
        return true;
    }
    return false;
}

bool SaysTerminated(const std::vector<std::string>& lines)
{
    return !lines.empty() && StartsWith(lines.back(), kNoException);
}

}  // namespace

bool IsWayOutCode(std::uint32_t code) { return code >= kWayOutCodeBase && code < kWayOutCodeBase + kWayOuts; }

std::string DescribeWayOut(const WayOutFormats& formats, std::uint32_t code, int value,
                           const std::vector<std::string>& lastLines)
{
    const auto way = static_cast<WayOut>(code - kWayOutCodeBase);
    switch (way) {
    case WayOut::abort: {
        std::string named;
        if (FindEscapedException(lastLines, &named))
            return FormatText(formats.escaped.c_str(), named.c_str());
        return SaysTerminated(lastLines) ? formats.terminated : formats.aborted;
    }
    case WayOut::signal:
        return value == kRuntimeAbortSignal ? formats.aborted : FormatText(formats.signal.c_str(), value);
    default:
        return FormatText(formats.called.c_str(), kFunctionNames[static_cast<std::uint32_t>(way)], value);
    }
}
