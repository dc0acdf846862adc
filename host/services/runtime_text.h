// A plug-in's C runtime text: msvcrt's stdout and stderr (descriptors 1 and
// 2, which C's printf, C++'s streams and the Fortran runtime write through,
// shared by every module of the process) become pipes that the host's
// background thread reads, so that no write of a plug-in waits for the
// host's own thread: one pipe for
// both in the window, stderr's own where it is passed on. The front
// end gets the text line by line on the host's thread (runtimeText), and the
// last lines are kept for a fault's box and report.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Off until started. arrived, when given, is called on the background thread when
// lines have come, for a front end that then takes them on its own thread.
// False when the pipes could not be made: the streams stay as they were.
bool StartRuntimeText(void (*arrived)());
// For a console program: stderr alone becomes a pipe, its text passed on to
// the stderr before as it comes, and the last lines kept; stdout stays as it
// is, so that the plug-in's lines and the program's replies keep their order.
bool StartRuntimeErrorsPassed();
// The streams as they were again; what is still on its way is taken first.
void StopRuntimeText();

// The stream (0 stdout, 1 stderr) as it was before the start, for a front
// end whose own text goes there; stdout or stderr while not started.
FILE* OriginalStream(int stream);

// Gives the front end the lines that have come; cheap when none has.
void TakeRuntimeText();
// Waits until everything written so far has come, then gives it to the front
// end, a line without its end as a line. Cheap while nothing was ever written.
void SettleRuntimeText();
// The same, also when nothing has come yet: at a fault, the plug-in's last
// text may still be on its way.
void AwaitRuntimeText();

// The last lines of both streams since ForgetRuntimeLines, oldest first.
std::vector<std::string> LastRuntimeLines();
void ForgetRuntimeLines();
