#include "host/plugin/session_record.h"

#include "host/base/text_helpers.h"

namespace {

// One slot more than the lines kept: the slot a new line takes holds a line
// that has already left the kept ones, so taking it back loses nothing.
std::size_t SlotCount(const SessionRecord& record) { return record.limit + 1; }

std::size_t Kept(const SessionRecord& record) { return record.total < record.limit ? record.total : record.limit; }

}  // namespace

void ClearSessionRecord(SessionRecord* record) { record->total = 0; }

void RecordSessionLine(SessionRecord* record, const char* line)
{
    const std::size_t slot = record->total % SlotCount(*record);
    if (slot == record->slots.size())
        record->slots.emplace_back();
    CopyIntoRoom(&record->slots[slot], line);
    ++record->total;
}

void DropLastSessionLine(SessionRecord* record)
{
    if (record->total > 0)
        --record->total;
}

std::string LastSessionLine(const SessionRecord& record)
{
    return record.total > 0 ? std::string(record.slots[(record.total - 1) % SlotCount(record)].data()) : std::string();
}

std::vector<std::string> KeptSessionLines(const SessionRecord& record)
{
    std::vector<std::string> lines;
    const std::size_t kept = Kept(record);
    lines.reserve(kept);
    for (std::size_t line = record.total - kept; line < record.total; ++line)
        lines.emplace_back(record.slots[line % SlotCount(record)].data());
    return lines;
}
