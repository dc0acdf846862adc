#include "host/base/session_log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kIndent[] = "    ";

// Entries are kept as records, each a kind byte and its fields, and turned
// into text only when the text is asked for: a script line then costs the
// copy of its words and two numbers, not its formatting.
// Most commands follow the one before, number and script line each one on,
// and most replies answer the command before them: those records carry no
// numbers.
enum RecordKind : char {
    recordCommand = 1,  // number, line number (0: typed), line
    recordNextCommand,  // line; its numbers the last command's plus one (a typed line's stays 0)
    recordReply,        // number, reply
    recordCommandReply, // reply, to the last command's number
    recordBox,          // caption, text
    recordOrigin,       // the script file of the command records after it
};

struct Numbers {
    int command;  // the command's number
    int line;     // its script line, 0 for a typed one
};

// Records stand in chunks that are never moved: a long session's log grows
// without copying what it holds. A record lies within one chunk.
struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t used;
};

constexpr std::size_t kChunkSize = 1 << 20;

struct Place {
    std::size_t chunk;
    std::size_t offset;
};

struct SessionLog {
    std::vector<Chunk> chunks;  // the last one is being written, at room[used]
    char* room = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
    std::size_t recordStart = 0;  // of the record being written, in the last chunk
    std::size_t earlierBytes = 0;  // records in the chunks before the last
    std::size_t preparedAt = 0;    // the log's bytes when room was last made ready
    std::size_t touched = 0;       // the last chunk's bytes known to be in memory
    std::size_t largestRun = 0;    // the most bytes one run took
    const char* originFile = nullptr;  // the next command's script line, if any
    int originLine = 0;
    const char* recordedFile = nullptr;  // the file of the last origin record
    bool hasCommand = false;
    Place lastCommand = {};
    Numbers written = {};    // the last command record's numbers
    Numbers formatting = {}; // the same while formatting
    std::string text;  // the records before `formatted`, as text
    Place formatted = {};
    std::string file;  // the origin while formatting
    void (*watcher)() = nullptr;
    bool kept = true;
};

SessionLog sessionLog;

// The last chunk ends before the record being written, which moves to a new
// chunk with room for more bytes after it.
char* MoveToNewChunk(std::size_t more)
{
    const std::size_t partial = sessionLog.used - sessionLog.recordStart;
    const std::size_t size = std::max(kChunkSize, partial + 2 * more);
    Chunk chunk = {std::unique_ptr<char[]>(new char[size]), 0};
    if (sessionLog.room != nullptr) {
        std::memcpy(chunk.bytes.get(), sessionLog.room + sessionLog.recordStart, partial);
        sessionLog.chunks.back().used = sessionLog.recordStart;
        sessionLog.earlierBytes += sessionLog.recordStart;
    }
    sessionLog.touched = 0;
    sessionLog.room = chunk.bytes.get();
    sessionLog.size = size;
    sessionLog.used = partial;
    sessionLog.recordStart = 0;
    sessionLog.chunks.push_back(std::move(chunk));
    return sessionLog.room;
}

void BeginRecord()
{
    sessionLog.recordStart = sessionLog.used;
}

void PutKind(RecordKind kind)
{
    if (sessionLog.size == sessionLog.used)
        MoveToNewChunk(1);
    sessionLog.room[sessionLog.used++] = kind;
}

void PutHead(RecordKind kind, int first, int second)
{
    if (sessionLog.size - sessionLog.used < 9)
        MoveToNewChunk(9);
    char* to = sessionLog.room + sessionLog.used;
    to[0] = kind;
    std::memcpy(to + 1, &first, sizeof first);
    std::memcpy(to + 5, &second, sizeof second);
    sessionLog.used += 9;
}

// A text with its NUL, by a plain loop: most are one short line.
void PutString(const char* text)
{
    std::size_t at = sessionLog.used;
    char* to = sessionLog.room;
    std::size_t size = sessionLog.size;
    for (std::size_t i = 0;; ++i, ++at) {
        if (at == size) {
            sessionLog.used = at;
            to = MoveToNewChunk(4096);
            at = sessionLog.used;
            size = sessionLog.size;
        }
        to[at] = text[i];
        if (text[i] == '\0')
            break;
    }
    sessionLog.used = at + 1;
}

void Appended()
{
    if (sessionLog.watcher != nullptr)
        sessionLog.watcher();
}

void AddNumber(std::string* out, int number) { *out += std::to_string(number); }

// A text, each of its line ends (CR LF, LF or CR) made CR LF and the indent,
// then the entry's own CR LF; the position after its NUL.
const char* AddText(std::string* out, const char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text != '\r' && *text != '\n') {
            *out += *text;
            continue;
        }
        if (text[0] == '\r' && text[1] == '\n')
            ++text;
        *out += "\r\n";
        *out += kIndent;
    }
    *out += "\r\n";
    return text + 1;
}

int NumberAt(const char* at)
{
    int number = 0;
    std::memcpy(&number, at, sizeof number);
    return number;
}

const char* FormatCommand(const Numbers& numbers, const char* line, std::string* out)
{
    if (numbers.line > 0) {
        *out += sessionLog.file;
        *out += ':';
        AddNumber(out, numbers.line);
        *out += ": ";
    }
    AddNumber(out, numbers.command);
    *out += "> ";
    return AddText(out, line);
}

const char* FormatReply(int number, const char* reply, std::string* out)
{
    *out += 'd';
    AddNumber(out, number);
    *out += ": ";
    return AddText(out, reply);
}

// The record as text; the position after it.
const char* FormatRecord(const char* record, std::string* out)
{
    Numbers& numbers = sessionLog.formatting;
    const char* next = record + 9;
    switch (record[0]) {
    case recordCommand:
        numbers = {NumberAt(record + 1), NumberAt(record + 5)};
        next = FormatCommand(numbers, next, out);
        break;
    case recordNextCommand:
        numbers = {numbers.command + 1, numbers.line > 0 ? numbers.line + 1 : 0};
        next = FormatCommand(numbers, record + 1, out);
        break;
    case recordReply:
        next = FormatReply(NumberAt(record + 1), next, out);
        break;
    case recordCommandReply:
        next = FormatReply(numbers.command, record + 1, out);
        break;
    case recordBox: {
        next = AddText(out, next);
        out->resize(out->size() - 2);  // the text goes on the caption's line
        *out += ": ";
        next = AddText(out, next);
        break;
    }
    case recordOrigin:
        sessionLog.file = next;
        next += sessionLog.file.size() + 1;
        break;
    }
    return next;
}

std::size_t ChunkUsed(std::size_t chunk)
{
    return chunk + 1 == sessionLog.chunks.size() ? sessionLog.used : sessionLog.chunks[chunk].used;
}

}  // namespace

void StartLogScript() { sessionLog.recordedFile = nullptr; }

void SetLogLineOrigin(const char* file, int lineNumber)
{
    sessionLog.originFile = file;
    sessionLog.originLine = lineNumber;
}

void LogCommandLine(int number, const char* line)
{
    if (!sessionLog.kept)
        return;
    int lineNumber = 0;
    if (const char* file = sessionLog.originFile) {
        // The file is written once for the lines of a script that follow it.
        if (file != sessionLog.recordedFile) {
            BeginRecord();
            PutHead(recordOrigin, 0, 0);
            PutString(file);
            sessionLog.recordedFile = file;
        }
        lineNumber = sessionLog.originLine;
        sessionLog.originFile = nullptr;
    }
    BeginRecord();
    const Numbers& last = sessionLog.written;
    if (sessionLog.hasCommand && number == last.command + 1 && lineNumber == (last.line > 0 ? last.line + 1 : 0))
        PutKind(recordNextCommand);
    else
        PutHead(recordCommand, number, lineNumber);
    sessionLog.written = {number, lineNumber};
    PutString(line);
    // Where the record ended up: a new chunk may have taken it.
    sessionLog.hasCommand = true;
    sessionLog.lastCommand = {sessionLog.chunks.size() - 1, sessionLog.recordStart};
    Appended();
}

void LogReply(int number, const char* reply)
{
    if (!sessionLog.kept)
        return;
    BeginRecord();
    if (sessionLog.hasCommand && number == sessionLog.written.command)
        PutKind(recordCommandReply);
    else
        PutHead(recordReply, number, 0);
    PutString(reply);
    Appended();
}

void LogBox(const char* caption, const char* text)
{
    if (!sessionLog.kept)
        return;
    BeginRecord();
    PutHead(recordBox, 0, 0);
    PutString(caption != nullptr ? caption : "");
    PutString(text != nullptr ? text : "");
    Appended();
}

std::string_view SessionLogText()
{
    Place& at = sessionLog.formatted;
    while (at.chunk < sessionLog.chunks.size()) {
        const char* bytes = sessionLog.chunks[at.chunk].bytes.get();
        const std::size_t used = ChunkUsed(at.chunk);
        while (at.offset < used)
            at.offset = static_cast<std::size_t>(FormatRecord(bytes + at.offset, &sessionLog.text) - bytes);
        if (at.chunk + 1 == sessionLog.chunks.size())
            break;
        at = {at.chunk + 1, 0};
    }
    return sessionLog.text;
}

std::string_view LastLoggedCommand()
{
    if (!sessionLog.hasCommand)
        return {};
    // Formatted up to the end first, so the origin of the last script is known.
    SessionLogText();
    static std::string entry;
    entry.clear();
    const Place at = sessionLog.lastCommand;
    const char* record = sessionLog.chunks[at.chunk].bytes.get() + at.offset;
    FormatCommand(sessionLog.written, record + (record[0] == recordNextCommand ? 1 : 9), &entry);
    entry.resize(entry.size() - 2);
    return entry;
}

void KeepSessionLog(bool keep) { sessionLog.kept = keep; }

// Below this a run's pages cost the system too little to matter.
constexpr std::size_t kWorthPreparing = 64 * 1024;

bool SessionLogWantsRoom()
{
    const std::size_t total = sessionLog.earlierBytes + sessionLog.used;
    return total - std::min(total, sessionLog.preparedAt) >= kWorthPreparing;
}

void PrepareSessionLogRoom()
{
    // A page's first write costs the system more than the log's own work
    // for many lines: a run's room is written once now, ahead of the next.
    constexpr std::size_t kPage = 4096;
    const std::size_t total = sessionLog.earlierBytes + sessionLog.used;
    const std::size_t grown = total - std::min(total, sessionLog.preparedAt);
    // As much as the largest run took: runs of one size tend to come again.
    sessionLog.largestRun = std::max(sessionLog.largestRun, grown);
    const std::size_t wanted = std::clamp<std::size_t>(sessionLog.largestRun, kPage, 32 * kChunkSize);
    sessionLog.preparedAt = total;
    if (sessionLog.size - sessionLog.used < wanted) {
        BeginRecord();
        MoveToNewChunk(wanted);
    }
    std::size_t at = std::max(sessionLog.touched, sessionLog.used);
    const std::size_t end = std::min(sessionLog.size, sessionLog.used + wanted);
    for (; at < end; at += kPage)
        sessionLog.room[at] = 0;
    sessionLog.touched = std::max(sessionLog.touched, end);
}

void SetSessionLogWatcher(void (*watcher)()) { sessionLog.watcher = watcher; }

void ClearSessionLog()
{
    sessionLog.chunks.clear();
    sessionLog.room = nullptr;
    sessionLog.size = 0;
    sessionLog.used = 0;
    sessionLog.recordStart = 0;
    sessionLog.earlierBytes = 0;
    sessionLog.preparedAt = 0;
    sessionLog.touched = 0;
    sessionLog.largestRun = 0;
    sessionLog.originFile = nullptr;
    sessionLog.recordedFile = nullptr;
    sessionLog.hasCommand = false;
    sessionLog.written = {};
    sessionLog.formatting = {};
    sessionLog.text.clear();
    sessionLog.formatted = {};
    sessionLog.file.clear();
}
