/*
 * Packs the recent files, three switches and the hang limit into bytes and unpacks them again.
 * Both directions walk the same order and find each value by position alone. The reader sets every
 * default first, so it can stop wherever the bytes run out. A field added behind the limit would
 * need the limit written even at its default.
 */
#include "host/settings/conf_tail.h"

#include <cstdint>
#include <cstring>

constexpr unsigned char kMonospacedConsole = 0x01;
constexpr unsigned char kLoadFromOwnFile = 0x02;
constexpr unsigned char kIgnoreRebuilds = 0x04;

static unsigned char Switches(const HostSettings& settings)
{
    return (settings.monospacedConsole ? kMonospacedConsole : 0) | (settings.loadFromOwnFile ? kLoadFromOwnFile : 0)
           | (settings.ignoreRebuilds ? kIgnoreRebuilds : 0);
}

static void SetSwitches(HostSettings* settings, unsigned char switches)
{
    // Comparing with 0 stores 0 or 1, and bits outside the three masks are ignored.
    settings->monospacedConsole = (switches & kMonospacedConsole) != 0;
    settings->loadFromOwnFile = (switches & kLoadFromOwnFile) != 0;
    settings->ignoreRebuilds = (switches & kIgnoreRebuilds) != 0;
}

void AppendConfTail(std::vector<unsigned char>& out, const RecentFiles& recent, const HostSettings& settings)
{
    const unsigned char switches = Switches(settings);
    const bool defaultLimit = settings.hangLimitSeconds == kDefaultHangLimitSeconds;
    if (recent.count == 0 && switches == 0 && defaultLimit)
        return;
    out.insert(out.end(), kConfTailMarker, kConfTailMarker + sizeof kConfTailMarker);
    // AppendRecentFiles adds nothing for an empty list, so the zero count is written here; without
    // it the reader would take the switches for the count.
    if (recent.count == 0)
        out.push_back(0);
    else
        AppendRecentFiles(out, recent);
    out.push_back(switches);
    if (defaultLimit)
        return;
    // Unsigned, low byte first: 300 is 0x12C and goes out as 2C 01 00 00.
    const auto limit = static_cast<std::uint32_t>(settings.hangLimitSeconds);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(limit >> shift));
}

void ReadConfTail(const unsigned char* bytes, std::size_t size, RecentFiles* recent, HostSettings* settings)
{
    *recent = {};
    SetSwitches(settings, 0);
    settings->hangLimitSeconds = kDefaultHangLimitSeconds;
    if (size < sizeof kConfTailMarker || std::memcmp(bytes, kConfTailMarker, sizeof kConfTailMarker) != 0)
        return;
    std::size_t at = sizeof kConfTailMarker;
    std::size_t listSize = 0;
    // Without the list's length the switches cannot be found, so a bad list ends the reading.
    if (at == size || !ReadRecentFiles(bytes + at, size - at, recent, &listSize))
        return;
    at += listSize;
    if (at == size)
        return;
    SetSwitches(settings, bytes[at]);
    ++at;
    if (size - at < 4)
        return;
    std::uint32_t limit = 0;
    for (int i = 3; i >= 0; --i)
        limit = (limit << 8) | bytes[at + i];
    settings->hangLimitSeconds = static_cast<std::int32_t>(limit);
}
