#include "host/services/runtime_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>

#include "host/base/front_end.h"
#include "host/services/runtime_lines.h"

namespace {

constexpr int kStreams = 2;
// Long enough for any reader that is merely behind; a thread of the plug-in
// that keeps writing must not hold the host longer.
constexpr DWORD kSettleLimitMs = 2000;

struct StreamPipe {
    HANDLE read = nullptr;
    HANDLE marker = nullptr;  // a write handle of the host's own, for the settle markers
    HANDLE thread = nullptr;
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
    HANDLE settled;      // set by a reader when a marker has come
    std::atomic<bool> pending;
    std::atomic<bool> written;
};

RuntimeText text;

const DWORD kStdHandles[kStreams] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

FILE* RuntimeFile(int stream) { return stream == 0 ? stdout : stderr; }

DWORD WINAPI ReadStream(void* parameter)
{
    const int stream = static_cast<int>(reinterpret_cast<INT_PTR>(parameter));
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(text.pipes[stream].read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        EnterCriticalSection(&text.lock);
        const unsigned markersBefore = text.lines.streams[stream].markers;
        FeedRuntimeBytes(&text.lines, stream, buffer, got);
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
    return 0;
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

// stream's descriptor writes into a pipe: a new one with its reader, or,
// with shared, the pipe of stream 0, whose reader then takes both streams in
// the order they were written (a thread costs Kalvos about a megabyte).
bool MakePipe(int stream, bool shared)
{
    StreamPipe& pipe = text.pipes[stream];
    HANDLE write = nullptr;
    if (shared) {
        if (!DuplicateHandle(GetCurrentProcess(), text.pipes[0].marker, GetCurrentProcess(), &write, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            return false;
    } else {
        if (!CreatePipe(&pipe.read, &write, nullptr, 0))
            return false;
        DuplicateHandle(GetCurrentProcess(), write, GetCurrentProcess(), &pipe.marker, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(write), _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(write);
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
    if (shared)
        return true;
    pipe.thread = CreateThread(nullptr, 0, ReadStream, reinterpret_cast<void*>(static_cast<INT_PTR>(stream)), 0,
                               nullptr);
    return pipe.thread != nullptr;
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
    // Every write end is closed now, unless a thread of the plug-in holds
    // one: the reader passes on what is left, then meets the pipe's end.
    if (pipe.thread != nullptr) {
        WaitForSingleObject(pipe.thread, kSettleLimitMs);
        CloseHandle(pipe.thread);
    }
    if (pipe.original != nullptr)
        fclose(pipe.original);  // closes the saved descriptor
    if (pipe.read != nullptr)
        CloseHandle(pipe.read);
    pipe = StreamPipe{};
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
