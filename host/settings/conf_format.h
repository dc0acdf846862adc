// The "conf" file: the settings and the main window's placement as a plain
// sequence of fields, with no header. Integers are little-endian; each text
// is its characters followed by one NUL.
#pragma once
#include <cstddef>
#include <vector>

#include "host/settings/host_settings.h"

// A file holding every field has between these many bytes.
inline constexpr std::size_t kConfMinSize = 33;
inline constexpr std::size_t kConfMaxSize = 810;

// Appends the eleven fields in file order; whatever follows the hot key is
// appended after them.
void AppendConfFields(std::vector<unsigned char>& out, const HostSettings& settings, const WindowPlacement& placement);

struct ConfReading {
    int complete;          // every field was read; 0 means the file is corrupt
    int placementRead;     // the four placement fields were read
    std::size_t consumed;  // bytes of the fields read whole; the rest follows the hot key
};

// Reads the fields from bytes[0, size). Each field is stored as it is read,
// so a corrupt file leaves some of them changed: the caller sets the defaults.
// A text without its NUL within kTextSize bytes is corrupt.
ConfReading ReadConfFields(const unsigned char* bytes, std::size_t size, HostSettings* settings,
                           WindowPlacement* placement);
