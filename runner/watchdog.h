// The per-command watchdog of kalvos-run: a thread that ends the run when a
// step of the plug-in (its load, one command) takes longer than allowed.
#pragma once

#include <string>

// seconds 0 starts nothing, and every other call does nothing.
void StartWatchdog(int seconds, int exitCode);
// A step starts: the clock runs anew, and a timeout names this step.
void WatchStep(const std::string& label);
// The run waits for its own input: no clock runs until the next step.
void PauseWatchdog();
void StopWatchdog();
