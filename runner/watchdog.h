// The per-command watchdog of kalvos-run: a thread that ends the run when a
// step of the plug-in (its load, one command) takes longer than allowed.
#pragma once

#include <string>

// Names step number n in the report; called on the watchdog's thread while
// the run's thread is stuck in the plug-in.
using StepNamer = std::string (*)(int step);

// seconds 0 starts nothing, and every other call does nothing. lastWords
// (may be null) runs on the watchdog's thread just before the run ends.
void StartWatchdog(int seconds, int exitCode, StepNamer name, void (*lastWords)() = nullptr);
// Step n starts (0 loads, then the command numbers): the clock runs anew.
// Cheap when no watchdog runs: it is called for every command.
void WatchStep(int step);
// The run waits for its own input: no clock runs until the next step.
void PauseWatchdog();
void StopWatchdog();
