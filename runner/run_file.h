// One run of kalvos-run: the file opened as the window would open it, the
// command lines sent, the outputs saved; returns the run's exit code.
#pragma once

#include "runner/run_options.h"
#include "runner/run_outcome.h"

RunExitCode RunFile(const RunOptions& options);
