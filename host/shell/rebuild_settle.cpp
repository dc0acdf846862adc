#include "host/shell/rebuild_settle.h"

bool SameStamp(const FileStamp& a, const FileStamp& b)
{
    if (a.present != b.present)
        return false;
    return !a.present || (a.writeTime == b.writeTime && a.size == b.size);
}

void StartSettle(RebuildSettle* settle, const FileStamp& stamp) { *settle = {stamp, false, 0}; }

void NoteFileStamp(RebuildSettle* settle, const FileStamp& stamp, std::uint32_t now)
{
    if (SameStamp(settle->seen, stamp))
        return;
    settle->seen = stamp;
    NoteFileBusy(settle, now);
}

void NoteFileBusy(RebuildSettle* settle, std::uint32_t now)
{
    settle->changed = true;
    settle->changedAt = now;
}

SettleStep NextSettleStep(const RebuildSettle& settle, std::uint32_t now, std::uint32_t settleMs,
                          std::uint32_t* waitMs)
{
    *waitMs = 0;
    // A file that is gone is mid-build, or removed: its next write says more.
    if (!settle.changed || !settle.seen.present)
        return SettleStep::idle;
    // The tick count wraps; the difference does not.
    const std::uint32_t quiet = now - settle.changedAt;
    if (quiet >= settleMs)
        return SettleStep::reload;
    *waitMs = settleMs - quiet;
    return SettleStep::wait;
}

void TakeSettledChange(RebuildSettle* settle) { settle->changed = false; }
