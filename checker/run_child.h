// The validator's child processes: the checker starts one a test, with the
// plug-in's output apart from the child's lines, a job that ends whatever
// the plug-in leaves running, and a watchdog on its silence; the child runs
// its test and ends.
#pragma once
#include <string>

#include "checker/run_command_line.h"
#include "checker/run_plan.h"

// Runs one test in a child process and reads its result; a fault, a hang or
// an early end becomes the result.
TestResult RunInChild(const std::string& test, const ValidatorOptions& options);

// Shows a line of the child (its steps and traces, what the plug-in wrote)
// in the checker's output; only with trace.
void ShowChildLine(const ChildLine& line, bool trace);

// The child's side: runs one test, prints its step, trace and result lines
// on standard output and ends the process; a fault becomes the result.
[[noreturn]] void RunChild(const std::string& name, const RunOptions& options);
