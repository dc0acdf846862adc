// The validator's stand-in for the main window: no window, every pause box
// is answered No (go on without the box), other boxes are noted as findings,
// and the texts go to the trace.
#pragma once
#include <string>

// For a test: the front end the host's layers call, no box seen yet.
void UseCheckerFrontEnd(bool trace);
// The boxes the host showed, and the first of them with its step.
int BoxCount();
const std::string& FirstBox();
