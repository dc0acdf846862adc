// The last resort for a fault outside any plug-in call: on a thread of the
// plug-in's own, that thread ends and the main window reports it as the
// plug-in's (thread_faults.h); the host's own fault gets a crash report and a
// minidump, and a box that says where they are, before the process ends.
#pragma once

void InstallCrashFilter();
