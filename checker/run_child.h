// The validator's tests as they run in a child process (or, for a debugger,
// in the checker's own): the plug-in is loaded and driven through the host's
// own lifecycle, script and service code.
#pragma once
#include <string>

#include "checker/run_plan.h"

struct RunOptions {
    std::string plugin;  // full path of the DLL
    std::string script;  // empty: no script
    bool trace = false;
    double memoryLimit = 512;  // MB of private memory the plug-in may reach
};

// Where a running test says what it is doing (step lines) and, with trace,
// each service call (trace lines).
using RunOutput = void (*)(const std::string& line);

// Runs one test in this process. The plug-in is unloaded afterwards.
TestResult RunTestHere(const std::string& name, const RunOptions& options, RunOutput output);

// The child's side: runs one test, prints its step, trace and result lines
// on standard output and ends the process; a fault becomes the result.
[[noreturn]] void RunChild(const std::string& name, const RunOptions& options);
