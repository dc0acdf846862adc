// A fault that no guarded call catches in kalvos-run (on a plug-in's own
// thread, or in the runner itself): reported on standard error, and the run
// ends with the fault's exit code instead of waiting in the platform's box.
#pragma once

// With SEM_NOGPFAULTERRORBOX set, so no platform box waits either.
void InstallRunFaultFilter();
