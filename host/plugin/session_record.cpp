#include "host/plugin/session_record.h"

#include <new>
#include <stdexcept>

namespace {

// Where the line that ends just before end begins: after the NUL of the line
// before it, or at the text's start.
std::size_t LineStartBefore(const std::vector<char>& text, std::size_t end)
{
    std::size_t start = end - 1;  // on the line's own NUL
    while (start > 0 && text[start - 1] != '\0')
        --start;
    return start;
}

// The vector keeps its bytes when the room cannot be had.
bool GrowTo(std::vector<char>* text, std::size_t size)
{
    try {
        text->resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

void ClearSessionRecord(SessionRecord* record)
{
    // The room stays for the next session.
    record->used = 0;
}

bool RecordSessionLine(SessionRecord* record, const char* line)
{
    // A plain loop into kept room: a script's line is short, and the
    // runtime's string routines cost more than the copy itself here.
    std::vector<char>& text = record->text;
    std::size_t at = record->used;
    char* to = text.data();
    std::size_t size = text.size();
    for (std::size_t i = 0;; ++i, ++at) {
        if (at == size) {
            if (!GrowTo(&text, 2 * size + 4096))
                return false;
            to = text.data();
            size = text.size();
        }
        to[at] = line[i];
        if (line[i] == '\0')
            break;
    }
    record->used = at + 1;
    return true;
}

bool ReserveSessionRoom(SessionRecord* record, std::size_t bytes)
{
    return record->text.size() >= record->used + bytes || GrowTo(&record->text, record->used + bytes);
}

void DropLastSessionLine(SessionRecord* record)
{
    if (record->used > 0)
        record->used = LineStartBefore(record->text, record->used);
}

std::string LastSessionLine(const SessionRecord& record)
{
    if (record.used == 0)
        return std::string();
    return std::string(record.text.data() + LineStartBefore(record.text, record.used));
}

void CopyLastSessionLine(const SessionRecord& record, char* out, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t at = record.used == 0 ? record.used : LineStartBefore(record.text, record.used);
    std::size_t i = 0;
    for (; i + 1 < size && at < record.used && record.text[at] != '\0'; ++i, ++at)
        out[i] = record.text[at];
    out[i] = '\0';
}

std::vector<std::string> RecentSessionLines(const SessionRecord& record, std::size_t most)
{
    // Walk back over the last most lines, then read them forwards.
    std::size_t first = record.used;
    std::size_t count = 0;
    while (count < most && first > 0) {
        first = LineStartBefore(record.text, first);
        ++count;
    }
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t at = first; at < record.used; at += lines.back().size() + 1)
        lines.emplace_back(record.text.data() + at);
    return lines;
}

std::vector<std::string> KeptSessionLines(const SessionRecord& record)
{
    return RecentSessionLines(record, static_cast<std::size_t>(-1));
}
