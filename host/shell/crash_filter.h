// The last resort for a fault outside any plug-in call, the host's own or one
// on another thread: a crash report and a minidump, and a box that says where
// they are, before the process ends.
#pragma once

void InstallCrashFilter();
