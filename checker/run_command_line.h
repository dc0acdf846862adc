// kalvos-check --run's command line. Portable: plain texts in and out.
#pragma once
#include <string>
#include <vector>

struct ValidatorOptions {
    std::string plugin;
    std::string script;        // empty: none
    std::string filter;        // comma-separated parts of test names; empty: all
    std::string junit;         // report file; empty: none
    std::string hostFolder;    // for the static checks; empty: the program's
    double timeout = 30;       // seconds a call may take before the test is ended
    double memoryLimit = 512;  // MB of private memory the plug-in may reach
    bool list = false;
    bool inProcess = false;
    bool trace = false;
};

// The arguments after --run. False for bad usage: an unknown option, an
// option without its value, a timeout or memory limit that is no positive number, no DLL or
// more than a DLL and a script (--list takes no file).
bool ParseValidatorOptions(const std::vector<std::string>& arguments, ValidatorOptions& options);
