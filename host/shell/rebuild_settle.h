// When a watched file has settled after a change: a build writes its DLL in
// pieces, and an editor may save a script twice, but only the file as it
// stands once the writing has stopped is worth a Reload.
#pragma once
#include <cstdint>

// What the file system says of a file: whether it is there, its last write
// time and its size. Any difference counts as a change.
struct FileStamp {
    bool present;
    std::uint64_t writeTime;
    std::uint64_t size;
};

bool SameStamp(const FileStamp& a, const FileStamp& b);

struct RebuildSettle {
    FileStamp seen;            // the file as last looked at
    bool changed;              // it has changed since the last Reload it gave
    std::uint32_t changedAt;   // tick count of the latest change seen
};

// The file as it is now; nothing to reload yet.
void StartSettle(RebuildSettle* settle, const FileStamp& stamp);

// The file as it is at tick now: a different stamp is a change, and the
// settle time starts again.
void NoteFileStamp(RebuildSettle* settle, const FileStamp& stamp, std::uint32_t now);

// The file is still being written (it cannot be opened for reading alone):
// as good as a change at now.
void NoteFileBusy(RebuildSettle* settle, std::uint32_t now);

enum class SettleStep {
    idle,    // nothing changed, or the file is gone: wait for the next change
    wait,    // changed: look again in *waitMs
    reload,  // changed, and stable for the settle time
};

SettleStep NextSettleStep(const RebuildSettle& settle, std::uint32_t now, std::uint32_t settleMs,
                          std::uint32_t* waitMs);

// The Reload has been asked for; the next change starts a new settle.
void TakeSettledChange(RebuildSettle* settle);
