// The programs a test starts (Kalvos.exe, kalvos-setup.exe, an editor the
// host opens) inherit the test program's standard error, so one left running
// after a failed step keeps the test's output open and the test never ends.
#pragma once

// From now on every program this test program starts, directly or through
// another, is ended when the running test ends, and all that are left when
// this program ends. Call once, before the first test.
void EndStartedProgramsWithEachTest();
