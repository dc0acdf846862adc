// Repeated work judged as the validator judges a plug-in: what the process
// holds is counted after chosen cycles of the same work, and a count that
// keeps growing with the cycles is a leak. A rate, not a bound on a total, so
// far fewer cycles show a leak of one object in each of them.
#pragma once
#include <functional>
#include <string>

#include "checker/run_counts.h"

// Runs cycle(i) for i = 0 .. cycles-1 after warmUp cycles that are not
// counted (what libraries make once on first use), and names what leaked,
// "" when nothing did.
std::string LeaksOver(int warmUp, int cycles, const std::function<void(int)>& cycle,
                      LeakMinimum minimumPerCycle = LeakThreshold);
