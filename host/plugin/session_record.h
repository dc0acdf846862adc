// The last lines sent to a plug-in, for the crash report: a ring whose slots
// keep their storage, so that a script's line is copied into a slot that
// already has room, and nothing moves when the oldest line goes. Each slot
// holds its line with the closing NUL.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct SessionRecord {
    std::vector<std::vector<char>> slots;  // grows to limit + 1, then is reused
    std::size_t total = 0;                 // lines recorded since the last clear
    std::size_t limit = 1000;              // lines kept
};

void ClearSessionRecord(SessionRecord* record);
void RecordSessionLine(SessionRecord* record, const char* line);
// Takes back the line recorded last, which was not sent after all; the one
// before it, and the oldest kept one, stay.
void DropLastSessionLine(SessionRecord* record);
// The line recorded last; "" when there is none.
std::string LastSessionLine(const SessionRecord& record);
// The kept lines, oldest first.
std::vector<std::string> KeptSessionLines(const SessionRecord& record);
