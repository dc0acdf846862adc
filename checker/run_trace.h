// --trace: every service call of the plug-in, with its arguments and
// result, written as trace lines while the host's tables point through here.
#pragma once
#include "checker/run_plan.h"

void StartServiceTrace(RunOutput output);
void StopServiceTrace();
// While muted the checker's own calls of the tables are not logged.
void MuteServiceTrace(bool muted);
