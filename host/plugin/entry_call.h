// One call into a plug-in's entry point: under the fault guard, with the
// plug-in's own float control words, watched for a hang, through a thunk
// that puts the stack back and tells how much of it the entry point took: a
// __cdecl entry point takes nothing, a __stdcall one its arguments.
#pragma once
#include <windows.h>

#include <string>

#include "host/plugin/fault_guard.h"
#include "host/plugin/hang_watch.h"

struct EntryCall {
    const void* entry;
    DWORD arguments[3];  // those it takes first, the rest 0
    // Null, or run with the result inside the guarded call once the entry
    // point has returned: what it handed over is read there.
    void (*keep)(DWORD result);
    DWORD result;      // the entry point's, when it returned
    int bytesTaken;    // of the stack, by the entry point itself; 0 for __cdecl
};

// False when it faulted or was abandoned as hung; then *fault says how.
// Inside a guard scope (fault_guard.h) it returns only when the call
// returned: a fault ends the scope, and the scope's caller ends the watch.
bool CallPluginEntry(EntryCall* call, const WatchedCall& watched, FloatControl* own, FaultRecord* fault);

// The lines that name an entry point that took bytes of the stack, with the fix.
std::string DescribeStdcallEntry(const char* dll, const char* entry, const char* commandLine, int bytes);
