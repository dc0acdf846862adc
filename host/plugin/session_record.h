// Every line sent to a plug-in since it was loaded, in order: Save Commands
// as Script replays the whole session from it, and the crash report lists the
// last of them. The lines stand one after another in one growing text, each
// with its closing NUL, so a script's line costs a copy and no allocation of
// its own.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct SessionRecord {
    std::vector<char> text;           // the lines, each with its NUL
    std::vector<std::size_t> starts;  // where each line begins in text
};

void ClearSessionRecord(SessionRecord* record);
void RecordSessionLine(SessionRecord* record, const char* line);
// Takes back the line recorded last, which was not sent after all.
void DropLastSessionLine(SessionRecord* record);
// The line recorded last; "" when there is none.
std::string LastSessionLine(const SessionRecord& record);
// Every line, oldest first.
std::vector<std::string> KeptSessionLines(const SessionRecord& record);
// The last most lines at most, oldest first.
std::vector<std::string> RecentSessionLines(const SessionRecord& record, std::size_t most);
