// Notices a call into the plug-in that does not return. The host's
// background thread wakes when the call in progress has run for the limit
// and, if the calling thread is not taking messages either (a box of the
// plug-in's own is no hang), asks in a box of its own (the calling thread is
// stuck, the main window may not even be shown yet) whether to abandon the
// call; the thread's other waits go on while the box is up. Abandoning sends
// the calling thread to the recovery point of the call's fault guard, as a
// fault would: its guarded call returns false with kHangAbandonedCode. The
// plug-in's code that was cut off never finishes, so locks it held stay
// held. A thread that waits inside the system goes there only when the wait
// ends; the watch then offers to end the program, with a crash report.
// Calls into DLLs' own initialisation are not watched: abandoning one would
// leave the platform's loader lock held.
#pragma once
#include <windows.h>

#include <string>

#include "host/plugin/fault_guard.h"
#include "host/plugin/session_record.h"

// The fault code of a call that was abandoned as hung.
inline constexpr DWORD kHangAbandonedCode = 0xE04B4801;

// What the watch names in its box; the caller's own record, read by the
// watch's thread only while the calling thread is suspended.
struct WatchedCall {
    const char* dllPath;
    HMODULE module;                // the plug-in's
    const char* entry;             // the entry point's name
    const SessionRecord* session;  // the lines sent since the load
    bool isCommand;                // the session's last line is the call's
};

// Watches the calls made on this thread from now on: seconds 0 or less stops
// watching. May be called again to change the limit.
void WatchPluginCalls(int seconds);

// Around each call into a plug-in's entry point, on the watched thread.
// Cheap, and nothing at all when no watch runs.
void BeginWatchedCall(const WatchedCall* call);
void EndWatchedCall();

// The lines that name the call abandoned last, whose fault record (module
// and offset filled in here) says where its thread was.
std::string DescribeAbandonedCall(const char* dll, const char* entry, const char* commandLine, FaultRecord* fault);
