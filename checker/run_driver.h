// kalvos-check --run: the validator's command line and the walk over its
// table of tests, each in a child process, into the reports.
#pragma once
#include <string>
#include <vector>

// Arguments after the program name, without --run. Returns the exit code:
// 0 when every test passed, 1 when one failed, 2 for bad usage or a file
// that cannot be read.
int RunValidator(const std::vector<std::string>& arguments);

// The hidden child mode: --run-child TEST [--trace] [--memory-limit MB] PLUGIN [SCRIPT].
int RunValidatorChild(const std::vector<std::string>& arguments);
