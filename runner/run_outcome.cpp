/*
 * Maps a run's flags to one exit code through ordered early returns.
 */
#include "runner/run_outcome.h"

RunExitCode RunExitCodeOf(const RunOutcome& outcome)
{
    if (outcome.faulted)
        return runExitFaulted;
    if (outcome.cancelled)
        return runExitCancelled;
    if (outcome.errorShown || outcome.outputFailed || outcome.noCommandEntry)
        return runExitFailed;
    // An error together with a match has already returned 1.
    if (outcome.replyMatched)
        return runExitReplyMatched;
    return runExitCompleted;
}
