// The validator's tests, one row each: the driver walks the table, --list
// prints it, --filter picks from it, the reports name its rows. A test runs
// in a child process (or, for a debugger, in the checker's own); the plug-in
// is loaded and driven through the host's own lifecycle, script and service
// code.
#pragma once
#include <string>
#include <vector>

#include "checker/run_plan.h"

// Every test of --run, in the order they run.
const std::vector<RunTest>& RunTests();

// Runs one test in this process. The plug-in is unloaded afterwards.
TestResult RunTestHere(const std::string& name, const RunOptions& options, RunOutput output);
