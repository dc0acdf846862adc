// A fault on a thread the plug-in started is the plug-in's, not the host's:
// the top-level filter, on that thread, notes it here and ends the thread;
// the host's thread reports it and lets the plug-in go when none of its
// calls is on the stack.
#pragma once
#include <windows.h>

#include <string>

#include "host/plugin/fault_guard.h"

// Whether address lies in module's image (false for a null module).
bool InModule(HMODULE module, DWORD address);

// At each load, on the thread that calls the plug-in.
void NotePluginCallingThread();

// On the faulting thread: whether it is the loaded plug-in's, whose module is
// given (a thread other than the one that calls it, whose start address or
// fault address lies in that module).
bool IsPluginThreadFault(HMODULE plugin, const EXCEPTION_POINTERS* pointers);

// The same, and then the first such fault is kept for the host's thread.
// Little stack: it may run after a stack overflow.
bool NotePluginThreadFault(HMODULE plugin, const EXCEPTION_POINTERS* pointers);

// On the host's thread: the fault kept and not yet reported; false when none.
bool TakePluginThreadFault(FaultRecord* fault);
// 0 nothing kept, 1 being written on the faulting thread, 2 ready: read
// before and after every command, so it is a variable and not a call.
extern volatile LONG pluginThreadFaultState;
inline bool PluginThreadFaultPending() { return pluginThreadFaultState == 2; }
