// The ways a plug-in's code could end the process, as the fault record names
// them, and the words that say what happened. Portable: the formats come from
// the string table through the caller.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class WayOut : std::uint32_t {
    exit,
    quickExit,  // _exit
    abort,
    signal,  // raise of a signal whose action ends the process
    exitProcess,
    terminateProcess,
    exitThread,
    terminateThread,
};

// The fault record's code for a way out: no exception has such a code.
inline constexpr std::uint32_t kWayOutCodeBase = 0xE04B5700;
inline constexpr std::uint32_t WayOutCode(WayOut way) { return kWayOutCodeBase + static_cast<std::uint32_t>(way); }
bool IsWayOutCode(std::uint32_t code);

struct WayOutFormats {
    std::string called;   // %s function, %d its argument
    std::string aborted;  // no conversions
    std::string signal;   // %d signal
    std::string escaped;  // %s the exception as the C++ runtime names it
    std::string terminated;  // std::terminate without an exception
};

// "called exit(3)", "aborted", "a C++ exception escaped: std::runtime_error:
// boom". An abort after the C++ runtime's last words on an escaped exception
// (among lastLines) is named by them.
std::string DescribeWayOut(const WayOutFormats& formats, std::uint32_t code, int value,
                           const std::vector<std::string>& lastLines);
