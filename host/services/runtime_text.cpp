#include "host/services/runtime_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "host/base/background_waits.h"
#include "host/base/front_end.h"
#include "host/services/runtime_lines.h"

namespace {

constexpr int kStreams = 2;
// Long enough for a read that is merely behind; a thread of the plug-in
// that keeps writing must not hold the host longer.
constexpr DWORD kSettleLimitMs = 2000;
// The pipe's room: a plug-in writes that much before it waits for the host.
constexpr DWORD kPipeBytes = 64 * 1024;
constexpr DWORD kReadBytes = 16 * 1024;
// Reads taken in one turn of the background thread, so a plug-in that never
// stops writing leaves the thread's other waits their turn.
constexpr int kReadsPerTurn = 8;

struct StreamPipe {
    HANDLE read = nullptr;    // overlapped, read on the host's background thread
    HANDLE marker = nullptr;  // a write handle of the host's own, for the settle markers
    OVERLAPPED overlapped = {};
    int wait = 0;            // the background wait on the read's event
    HANDLE ended = nullptr;  // set when the read met the pipe's end
    char buffer[kReadBytes];
    int savedDescriptor = -1;  // what the descriptor was before
    HANDLE savedHandle = nullptr;
    FILE* original = nullptr;
    unsigned markersSent = 0;
};

struct RuntimeText {
    bool started;
    bool captured[kStreams];
    // The captured streams' files, null for the others: asking the runtime
    // for stdout is a call into its DLL, and this is read after every call.
    FILE* files[kStreams];
    void (*arrived)();
    StreamPipe pipes[kStreams];
    CRITICAL_SECTION lock;
    RuntimeLines lines;  // under lock
    HANDLE settled;      // set by a read when a marker has come
    std::atomic<bool> pending;
    std::atomic<bool> written;
};

RuntimeText text;

const DWORD kStdHandles[kStreams] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

FILE* RuntimeFile(int stream) { return stream == 0 ? stdout : stderr; }

void PassOn(int stream, const char* bytes, DWORD got)
{
    EnterCriticalSection(&text.lock);
    const unsigned markersBefore = text.lines.streams[stream].markers;
    FeedRuntimeBytes(&text.lines, stream, bytes, got);
    const bool marked = text.lines.streams[stream].markers != markersBefore;
    const bool tell = !text.lines.queued.empty() && !text.pending.exchange(true);
    if (text.lines.written)
        text.written = true;
    if (!text.lines.passed.empty()) {
        // What stdout holds, the program's replies and the plug-in's
        // lines, was written before and goes first.
        FILE* original = text.pipes[stream].original;
        if (original != nullptr) {
            fflush(stdout);
            DWORD put = 0;
            WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(original))), text.lines.passed.data(),
                      static_cast<DWORD>(text.lines.passed.size()), &put, nullptr);
        }
        text.lines.passed.clear();
    }
    LeaveCriticalSection(&text.lock);
    if (marked)
        SetEvent(text.settled);
    if (tell && text.arrived != nullptr)
        text.arrived();
}

// The next read; false when the pipe ended (every write end closed).
bool ReadNext(StreamPipe& pipe)
{
    return ReadFile(pipe.read, pipe.buffer, sizeof pipe.buffer, nullptr, &pipe.overlapped)
           || GetLastError() == ERROR_IO_PENDING;
}

// The read's event: what came is passed on and the next read issued.
DWORD ReadArrived(void* parameter)
{
    const int stream = static_cast<int>(reinterpret_cast<INT_PTR>(parameter));
    StreamPipe& pipe = text.pipes[stream];
    bool ended = false;
    for (int turn = 0; turn < kReadsPerTurn && !ended; ++turn) {
        DWORD got = 0;
        if (!GetOverlappedResult(pipe.read, &pipe.overlapped, &got, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                return kNoTimeout;
            ended = true;
            break;
        }
        PassOn(stream, pipe.buffer, got);
        ended = !ReadNext(pipe);
    }
    if (ended) {
        RemoveBackgroundWait(pipe.wait);
        SetEvent(pipe.ended);
    }
    return kNoTimeout;
}

// A pipe whose read end the background thread reads without a thread of its
// own; the plug-in's end writes as a plain file.
bool MakeReadPipe(StreamPipe& pipe, HANDLE* write)
{
    static LONG made;
    char name[64];
    snprintf(name, sizeof name, "\\\\.\\pipe\\kalvos-text-%lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&made));
    // One instance, made here first and taken at once by the write end below.
    pipe.read = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 kPipeBytes, kPipeBytes, 0, nullptr);
    if (pipe.read == INVALID_HANDLE_VALUE) {
        pipe.read = nullptr;
        return false;
    }
    *write = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (*write == INVALID_HANDLE_VALUE) {
        *write = nullptr;
        return false;
    }
    pipe.overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    pipe.ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return pipe.overlapped.hEvent != nullptr && pipe.ended != nullptr;
}

// What a pipe that never began to capture holds.
void ClosePipeParts(StreamPipe& pipe)
{
    for (HANDLE handle : {pipe.read, pipe.marker, pipe.overlapped.hEvent, pipe.ended}) {
        if (handle != nullptr)
            CloseHandle(handle);
    }
    pipe = StreamPipe{};
}

// The first read, then the background thread takes over.
bool StartReading(int stream)
{
    StreamPipe& pipe = text.pipes[stream];
    if (!ReadNext(pipe))
        return false;
    pipe.wait = AddBackgroundWait(pipe.overlapped.hEvent, ReadArrived,
                                  reinterpret_cast<void*>(static_cast<INT_PTR>(stream)));
    return pipe.wait != 0;
}

// Buffered text of the shared streams goes into the pipes: a look at the
// buffer first, since this runs after every call of a plug-in.
void FlushRuntimeFiles()
{
    for (FILE* file : text.files) {
        if (file != nullptr && file->_base != nullptr && file->_ptr != file->_base)
            fflush(file);
    }
}

// stream's descriptor writes into a pipe: a new one with its read, or, with
// shared, the pipe of stream 0, whose read then takes both streams in the
// order they were written.
bool MakePipe(int stream, bool shared)
{
    StreamPipe& pipe = text.pipes[stream];
    HANDLE write = nullptr;
    if (shared) {
        if (!DuplicateHandle(GetCurrentProcess(), text.pipes[0].marker, GetCurrentProcess(), &write, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            return false;
    } else {
        if (!MakeReadPipe(pipe, &write)) {
            if (write != nullptr)
                CloseHandle(write);
            ClosePipeParts(pipe);
            return false;
        }
        DuplicateHandle(GetCurrentProcess(), write, GetCurrentProcess(), &pipe.marker, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(write), _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(write);
        if (!shared)
            ClosePipeParts(pipe);
        return false;
    }
    const int target = stream + 1;
    fflush(RuntimeFile(stream));
    pipe.savedDescriptor = _dup(target);
    pipe.savedHandle = GetStdHandle(kStdHandles[stream]);
    if (pipe.savedDescriptor >= 0) {
        // The descriptor's own handle goes with it below.
        pipe.savedHandle = reinterpret_cast<HANDLE>(_get_osfhandle(pipe.savedDescriptor));
        pipe.original = _fdopen(pipe.savedDescriptor, "w");
        if (stream == 1 && pipe.original != nullptr)
            setvbuf(pipe.original, nullptr, _IONBF, 0);
    }
    _dup2(descriptor, target);
    _close(descriptor);
    clearerr(RuntimeFile(stream));
    // Fully buffered, stderr too: a write a character would cost a call to
    // the platform each; the host flushes after every call of the plug-in.
    // The platform's handle follows the descriptor (msvcrt's _dup2 sets it),
    // except where a console program writes its own last words through it.
    if (!text.lines.passing)
        setvbuf(RuntimeFile(stream), nullptr, _IOFBF, 4096);
    else
        SetStdHandle(kStdHandles[stream], pipe.savedHandle);
    text.captured[stream] = true;
    text.files[stream] = RuntimeFile(stream);
    return shared || StartReading(stream);
}

void RestoreStream(int stream)
{
    if (!text.captured[stream])
        return;
    text.captured[stream] = false;
    text.files[stream] = nullptr;
    StreamPipe& pipe = text.pipes[stream];
    const int target = stream + 1;
    fflush(RuntimeFile(stream));
    if (pipe.original != nullptr) {
        fflush(pipe.original);
        _dup2(pipe.savedDescriptor, target);  // sets the platform's handle too
    } else {
        _close(target);
        SetStdHandle(kStdHandles[stream], pipe.savedHandle);
    }
    if (pipe.marker != nullptr)
        CloseHandle(pipe.marker);
    pipe.marker = nullptr;
    // Every write end is closed now, unless a thread of the plug-in holds
    // one: the read passes on what is left, then meets the pipe's end.
    if (pipe.wait != 0 && WaitForSingleObject(pipe.ended, kSettleLimitMs) != WAIT_OBJECT_0)
        RemoveBackgroundWait(pipe.wait);
    if (pipe.original != nullptr)
        fclose(pipe.original);  // closes the saved descriptor
    if (pipe.read != nullptr) {
        // A read still pending ends with its handle; its room is kept until it has.
        const bool pending = pipe.wait != 0 && !HasOverlappedIoCompleted(&pipe.overlapped);
        CloseHandle(pipe.read);
        pipe.read = nullptr;
        if (pending)
            WaitForSingleObject(pipe.overlapped.hEvent, kSettleLimitMs);
    }
    ClosePipeParts(pipe);
}

bool StartCapture(void (*arrived)(), bool passing, int firstStream)
{
    if (text.started)
        return true;
    InitializeCriticalSection(&text.lock);
    text.settled = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    text.arrived = arrived;
    text.lines.passing = passing;
    text.started = true;
    // Passed on, stderr keeps a pipe of its own; in the window both go to
    // the console, so they share one.
    for (int stream = firstStream; stream < kStreams; ++stream) {
        if (!MakePipe(stream, !passing && stream > firstStream)) {
            StopRuntimeText();
            return false;
        }
    }
    return true;
}

// Every earlier write has come once a marker written after it has.
void Settle(bool mayHaveCome)
{
    if (!text.started)
        return;
    FlushRuntimeFiles();
    if (mayHaveCome) {
        for (int stream = 0; stream < kStreams; ++stream) {
            StreamPipe& pipe = text.pipes[stream];
            if (!text.captured[stream] || pipe.read == nullptr)
                continue;
            DWORD put = 0;
            if (WriteFile(pipe.marker, kSettleMarker, kSettleMarkerSize, &put, nullptr))
                ++pipe.markersSent;
        }
        const DWORD start = GetTickCount();
        for (;;) {
            EnterCriticalSection(&text.lock);
            bool all = true;
            for (int stream = 0; stream < kStreams; ++stream)
                all = all
                      && (!text.captured[stream] || text.pipes[stream].read == nullptr
                          || text.lines.streams[stream].markers >= text.pipes[stream].markersSent);
            if (all) {
                EndPartialLines(&text.lines);
                if (!text.lines.queued.empty())
                    text.pending = true;
            }
            LeaveCriticalSection(&text.lock);
            if (all || GetTickCount() - start > kSettleLimitMs)
                break;
            WaitForSingleObject(text.settled, 50);
        }
    }
    TakeRuntimeText();
}


}  // namespace

bool StartRuntimeText(void (*arrived)()) { return StartCapture(arrived, false, 0); }

bool StartRuntimeErrorsPassed() { return StartCapture(nullptr, true, 1); }

void StopRuntimeText()
{
    if (!text.started)
        return;
    SettleRuntimeText();
    // stderr first: a pipe it shares with stdout ends only once both let go.
    for (int stream = kStreams - 1; stream >= 0; --stream)
        RestoreStream(stream);
    EndPartialLines(&text.lines);
    text.pending = !text.lines.queued.empty();
    TakeRuntimeText();
    text.started = false;
    CloseHandle(text.settled);
    DeleteCriticalSection(&text.lock);
    text.lines = RuntimeLines{};
    text.pending = false;
    text.written = false;
}

FILE* OriginalStream(int stream)
{
    FILE* original = text.started ? text.pipes[stream].original : nullptr;
    return original != nullptr ? original : RuntimeFile(stream);
}

void TakeRuntimeText()
{
    if (!text.started)
        return;
    FlushRuntimeFiles();
    if (!text.pending)
        return;
    std::vector<QueuedLine> lines;
    EnterCriticalSection(&text.lock);
    lines.swap(text.lines.queued);
    text.pending = false;
    LeaveCriticalSection(&text.lock);
    for (const QueuedLine& line : lines)
        FrontEndRuntimeText(line.stream, line.text.c_str());
}

void SettleRuntimeText() { Settle(text.written || text.pending); }

void AwaitRuntimeText() { Settle(true); }

std::vector<std::string> LastRuntimeLines()
{
    if (!text.started)
        return {};
    EnterCriticalSection(&text.lock);
    std::vector<std::string> lines = KeptRuntimeLines(text.lines);
    LeaveCriticalSection(&text.lock);
    return lines;
}

void ForgetRuntimeLines()
{
    if (!text.started)
        return;
    EnterCriticalSection(&text.lock);
    text.lines.kept.clear();
    LeaveCriticalSection(&text.lock);
}
