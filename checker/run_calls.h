// How a validator's test calls the plug-in: the step it is at (which names
// the call a fault or a hang happens in), the lines it sends, which entry
// point the host is calling, and the account of a fault during a call.
#pragma once
#include <windows.h>

#include <string>

#include "checker/run_plan.h"

// A test begins: no step yet; its step, trace and result lines go to output.
void BeginCalls(const std::string& test, const std::string& plugin, RunOutput output);
const std::string& CurrentTest();
const std::string& CurrentStep();
// Every later step names the call a fault or a hang happens in.
void Step(const std::string& step);
// A line for the checker (a trace line, a result).
void WriteRunLine(const std::string& line);

// The host tells of each call it makes into the plug-in.
void NoteCall(const char* entry, const char* line);

// Sends one line as typed, from pages of its own that are taken away when
// its call returns; the host cuts it up in place. Empty when the reply is
// fine, else what is wrong with it.
std::string Send(const std::string& line, const std::string& name);

// The unhandled-exception filter of a child: the host's own account of a
// plug-in's fault (the DLL, entry point, command line, exception and
// module+offset), on one line, with the step, is the test's result; the
// process ends.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info);
