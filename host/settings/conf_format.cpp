/*
 * Writes the settings and window placement as a bare run of bytes and reads them back in the same
 * order. No field carries a tag or length, so the two public functions must list the same fields
 * in the same sequence. Reading moves one cursor through the bytes and stops at the first field
 * that is cut short, reporting how far it got.
 */
#include "host/settings/conf_format.h"

#include <algorithm>
#include <cstdint>

namespace {

void AppendInt32(std::vector<unsigned char>& out, std::int32_t value)
{
    // Shifting the unsigned form gives the same bytes for negative values: -2 is written as FE FF
    // FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(bits >> shift));
}

void AppendUint16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// A buffer that lost its NUL is stored cut to 259 characters, so the file
// stays readable.
void AppendText(std::vector<unsigned char>& out, const char (&text)[kTextSize])
{
    // The search leaves out the last byte. When no NUL is found, end is that byte's place and the
    // NUL appended below takes it.
    const char* end = std::find(text, text + kTextSize - 1, '\0');
    out.insert(out.end(), text, end);
    out.push_back(0);
}

// at also advances through a text that turns out to be cut, while whole moves only once a field is
// complete. at never passes size.
struct ConfCursor {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t at;
    std::size_t whole;  // end of the last field read whole
};

bool ReadInt32(ConfCursor& cursor, std::int32_t* value)
{
    // Subtracting cannot wrap because at is at most size.
    if (cursor.size - cursor.at < 4)
        return false;
    // The lowest byte comes first: 2C 01 00 00 becomes 0x012C, which is 300.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(cursor.bytes[cursor.at + i]) << (8 * i);
    *value = static_cast<std::int32_t>(bits);
    cursor.at += 4;
    cursor.whole = cursor.at;
    return true;
}

bool ReadUint16(ConfCursor& cursor, std::uint16_t* value)
{
    if (cursor.size - cursor.at < 2)
        return false;
    *value = static_cast<std::uint16_t>(cursor.bytes[cursor.at] | (cursor.bytes[cursor.at + 1] << 8));
    cursor.at += 2;
    cursor.whole = cursor.at;
    return true;
}

// Stores byte by byte up to and including the NUL.
bool ReadText(ConfCursor& cursor, char (&text)[kTextSize])
{
    for (std::size_t stored = 0; stored < kTextSize; ++stored) {
        if (cursor.at == cursor.size)
            return false;
        text[stored] = static_cast<char>(cursor.bytes[cursor.at++]);
        if (text[stored] == '\0') {
            cursor.whole = cursor.at;
            return true;
        }
    }
    // After a failure the buffer may hold no NUL, so it must not be used as a text until it is set
    // again.
    return false;
}

}  // namespace

void AppendConfFields(std::vector<unsigned char>& out, const HostSettings& settings, const WindowPlacement& placement)
{
    AppendInt32(out, settings.useEditor);
    AppendText(out, settings.editorCommandLine);
    AppendText(out, settings.editorFile);
    AppendInt32(out, settings.editorFilterIndex);
    AppendText(out, settings.editorFolder);
    AppendInt32(out, settings.loadFilterIndex);
    AppendInt32(out, placement.left);
    AppendInt32(out, placement.top);
    AppendInt32(out, placement.width);
    AppendInt32(out, placement.height);
    AppendUint16(out, settings.hotKey);
}

ConfReading ReadConfFields(const unsigned char* bytes, std::size_t size, HostSettings* settings,
                           WindowPlacement* placement)
{
    ConfCursor cursor = {bytes, size, 0, 0};
    // && runs the reads from left to right and skips the rest after a failure, which keeps the
    // cursor in step with the file order.
    const bool settingsRead =
        ReadInt32(cursor, &settings->useEditor) && ReadText(cursor, settings->editorCommandLine)
        && ReadText(cursor, settings->editorFile) && ReadInt32(cursor, &settings->editorFilterIndex)
        && ReadText(cursor, settings->editorFolder) && ReadInt32(cursor, &settings->loadFilterIndex);
    const bool placementRead = settingsRead && ReadInt32(cursor, &placement->left) && ReadInt32(cursor, &placement->top)
                               && ReadInt32(cursor, &placement->width) && ReadInt32(cursor, &placement->height);
    const bool hotKeyRead = placementRead && ReadUint16(cursor, &settings->hotKey);
    // A file that ends right after the placement gives complete 0 and placementRead 1.
    return {hotKeyRead ? 1 : 0, placementRead ? 1 : 0, cursor.whole};
}
