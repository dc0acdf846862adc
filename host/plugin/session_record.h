// Every line sent to a plug-in since it was loaded, in order: Save Commands
// as Script replays the whole session from it, and the crash report lists the
// last of them. The lines stand one after another in one growing text, each
// ended by its NUL, so a script's line costs one copy and no allocation of
// its own.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct SessionRecord {
    std::vector<char> text;  // room; its first `used` bytes are the lines, each ended by its NUL
    std::size_t used = 0;
};

void ClearSessionRecord(SessionRecord* record);
// False, with nothing recorded, when memory is short.
bool RecordSessionLine(SessionRecord* record, const char* line);
// Makes room for bytes more of lines at once, as a script about to be sent
// knows them: the text then grows without being moved on the way.
// False when memory is short; the lines recorded stay.
bool ReserveSessionRoom(SessionRecord* record, std::size_t bytes);
// Takes back the line recorded last, which was not sent after all.
void DropLastSessionLine(SessionRecord* record);
// The line recorded last; "" when there is none.
std::string LastSessionLine(const SessionRecord& record);
// The same into out[0, size), cut to fit, without allocating: for a thread
// that reads it while the recording thread is suspended.
void CopyLastSessionLine(const SessionRecord& record, char* out, std::size_t size);
// Every line, oldest first.
std::vector<std::string> KeptSessionLines(const SessionRecord& record);
// The last most lines at most, oldest first.
std::vector<std::string> RecentSessionLines(const SessionRecord& record, std::size_t most);
