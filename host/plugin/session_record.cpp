#include "host/plugin/session_record.h"

#include <cstring>

void ClearSessionRecord(SessionRecord* record)
{
    // The room stays for the next session.
    record->text.clear();
    record->starts.clear();
}

void RecordSessionLine(SessionRecord* record, const char* line)
{
    const std::size_t start = record->text.size();
    const std::size_t size = std::strlen(line) + 1;
    record->starts.push_back(start);
    record->text.resize(start + size);
    std::memcpy(record->text.data() + start, line, size);
}

void DropLastSessionLine(SessionRecord* record)
{
    if (record->starts.empty())
        return;
    record->text.resize(record->starts.back());
    record->starts.pop_back();
}

std::string LastSessionLine(const SessionRecord& record)
{
    return record.starts.empty() ? std::string() : std::string(record.text.data() + record.starts.back());
}

std::vector<std::string> RecentSessionLines(const SessionRecord& record, std::size_t most)
{
    const std::size_t count = record.starts.size();
    const std::size_t first = count > most ? count - most : 0;
    std::vector<std::string> lines;
    lines.reserve(count - first);
    for (std::size_t line = first; line < count; ++line)
        lines.emplace_back(record.text.data() + record.starts[line]);
    return lines;
}

std::vector<std::string> KeptSessionLines(const SessionRecord& record)
{
    return RecentSessionLines(record, record.starts.size());
}
