// The ways a plug-in's code could end the process: exit, _exit, abort, raise
// of a signal whose action ends it, ExitProcess, TerminateProcess of Kalvos,
// and ExitThread or TerminateThread of the thread in its call. The plug-in's
// imports of them are bound to handlers that end only the call, as a fault
// does (AbandonGuardedCall); the C++ runtime's std::terminate and the Fortran
// runtime's STOP and errors end in these. Outside a guarded call, and on
// threads of the plug-in's own, each does what it always did.
//
// Bound when the platform has mapped a DLL and resolved its imports, before
// its own initialisation runs (a DLL load notification), so DllMain and the
// static constructors of its runtimes are covered too. What is not: a call
// through an address the plug-in looks up itself (GetProcAddress).
#pragma once
#include <windows.h>

// Every DLL the platform loads from now until StopBindingWaysOut is bound,
// except the system's own: the plug-in and the DLLs that it brings.
void StartBindingWaysOut();
void StopBindingWaysOut();

// Binds one module's imports now.
void BindWaysOut(HMODULE module);
