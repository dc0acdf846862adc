// The crash report file beside "conf": what faulted, where, and the lines
// sent since the load. Written anew at each fault.
#pragma once
#include <cstddef>
#include <string>

// A crash report names what led up to the fault, not a whole long script.
inline constexpr std::size_t kReportLines = 1000;

// Null or "" puts it beside the program, where "conf" is; tests give each
// run its own file.
void SetCrashReportPath(const char* path);
// The report's path; the minidump of a host fault goes beside it.
std::string CrashReportPath();

// The report's first line with the local date and time.
std::string CrashReportHeading();

bool WriteCrashReport(const std::string& text);
