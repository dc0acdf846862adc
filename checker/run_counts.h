// What the validator's child process holds, counted before and after the
// plug-in's work so that a growth with the work shows as a leak.
#pragma once
#include "checker/run_leaks.h"

ResourceCounts CountResources();
// GDI and USER objects alone (the rest 0), cheap enough for every command:
// kernel handles take a call to the Wine server for each value probed, and
// private memory a walk of every heap.
ResourceCounts CountGuiObjects();
// The most memory the process has had committed, as the system counts it;
// 0 where it does not (Wine's figure stays near the start's).
double PeakCommittedBytes();
