// What happened in a run, and the exit code that says it.
#pragma once

enum RunExitCode {
    runExitCompleted = 0,
    runExitFailed = 1,  // a script error, a load failure, an output not written
    runExitBadUsage = 2,
    runExitCancelled = 3,
    runExitFaulted = 4,
    runExitTimedOut = 5,
    runExitReplyMatched = 6,  // a reply matched --fail-on
};

struct RunOutcome {
    bool errorShown = false;  // an error box: script, load, unload
    bool cancelled = false;   // the pause box was answered Cancel
    bool faulted = false;     // a plug-in fault was contained
    bool outputFailed = false;
    bool replyMatched = false;    // a reply matched --fail-on
    bool noCommandEntry = false;  // the DLL exports no KalvosH_Command
};

// The gravest thing that happened wins: a fault over a cancel over an error
// over a reply that matched.
RunExitCode RunExitCodeOf(const RunOutcome& outcome);
