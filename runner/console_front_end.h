// kalvos-run's front end: the main window's operations on a console. Replies
// and console text go to standard output, every box's text to standard
// error, the pause box is answered as the options say, and pictures are
// saved after the commands that refreshed the output area.
#pragma once

#include <string>

#include "runner/console_record.h"
#include "runner/run_options.h"
#include "runner/run_outcome.h"

// Installs the console front end for a run with these options (kept by
// reference until RemoveConsoleFrontEnd).
void InstallConsoleFrontEnd(const RunOptions& options);
void RemoveConsoleFrontEnd();

// After the opening and at the end: what the commands' ends also tell.
void EndConsoleRunStep();

RunOutcome& CurrentRunOutcome();
const ConsoleRecord& CurrentConsoleRecord();

// The lines the run knows it will send, in order: command n is line n - 1.
// The watchdog names a command by its line.
void PlanCommandLine(const std::string& line);
// The step of the unload at the end of a run.
inline constexpr int kUnloadStep = -1;
// The step the host is at: 0 while loading, else the next command's number.
int CurrentStep();
// "command 3: m 80" for step 3, or "loading Pravix.dll" for step 0.
std::string StepLabel(int step);
