// What "conf" holds after the hot key: the marker "KVx1", the recent files (a
// count byte, then each path with its NUL), one byte of switches (bit 0:
// the monospaced console; bit 1: plug-ins loaded from their own files; bit 2:
// no Reload when rebuilt) and the hang limit in seconds (4 bytes, signed,
// little-endian). Later versions append after these. Bytes after the
// hot key that do not start with the marker are ignored, so the first fields
// never change meaning.
#pragma once
#include <cstddef>
#include <vector>

#include "host/settings/host_settings.h"
#include "host/settings/recent_files.h"

inline constexpr char kConfTailMarker[4] = {'K', 'V', 'x', '1'};

// Nothing when every value is its default, so a file of the settings alone
// stays byte for byte what it was.
void AppendConfTail(std::vector<unsigned char>& out, const RecentFiles& recent, const HostSettings& settings);

// Reads the tail from bytes[0, size): the recent files, the switches and the
// hang limit, each left at its default (empty list, switches off, 10 s) when
// missing, cut or unmarked.
void ReadConfTail(const unsigned char* bytes, std::size_t size, RecentFiles* recent, HostSettings* settings);
