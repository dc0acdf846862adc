// Contains the structured exceptions that a plug-in's bug raises, so that an
// access violation in a plug-in ends its call, not the host.
//
// Mechanism: each guarded call registers an i386 exception frame on the
// thread's frame chain (fs:[0]) and saves a recovery point (__builtin_setjmp)
// just before it calls into the plug-in. When an exception of a contained kind
// reaches that frame, the handler records it and sends the thread back to the
// recovery point; the thread's frame chain is reset to the head it had at the
// call. Why a frame rather than a vectored handler: the frame sees only what
// no inner handler wanted, so a plug-in's own __try, and the platform's own
// guarded routines that a service calls (Wine's string routines catch a bad
// pointer themselves), keep working as before. gcc has no __try, so the frame
// is built by hand; Windows accepts its handler because the program has no
// safe-handler table and is not marked NO_SEH.
//
// A plug-in can break what the frame relies on: the chain head set to junk,
// or its locals overrun upward over the guard's frame. So the recovery point
// and the saved state live in the host's memory, a gap of stack lies between
// the guard's frame and the guard's own function (an overrun shorter than the
// gap leaves the way back whole), and a vectored handler, asked first,
// recovers a contained fault whose chain no longer reaches the guard's frame
// intact; any other exception it leaves to the normal search. A call that
// returns over an overwritten frame ends as a fault (kStackOverwrittenCode).
//
// Also: after every call, returned or faulted, the host's x87 and SSE control
// words are put back, so the host's own arithmetic never traps on what a
// plug-in unmasked; a call into a plug-in can keep the plug-in's own words
// (FloatControl) and has them set again at its next call, so the traps it
// unmasked fire in its own code, as faults. A stack overflow gets its guard
// page back (_resetstkoflw), so the next overflow is caught too.
//
// A plug-in that would end the process (exit, abort, an escaped C++
// exception's std::terminate) is bound to handlers that end its call through
// AbandonGuardedCall instead (way_out.h). Exceptions on other threads, and
// kinds not listed in IsContainedFault, reach the top-level filter, which
// hands a plug-in's thread's fault to thread_faults.h. Code of the plug-in's
// that the call abandoned never finishes: its locks and half-written state
// stay as they were.
#pragma once
#include <windows.h>

#include "host/base/text_size.h"

struct FaultRecord {
    DWORD code;              // the exception code, 0 when nothing faulted
    DWORD address;           // where it happened
    char module[kTextSize];  // file name of the module holding address, "" when none
    DWORD offset;            // address minus the module's base
    DWORD accessAddress;     // for an access violation: the address it tried to reach
    int accessWrite;         // for an access violation: 1 write, 0 read, 8 execute
    int wayOutValue;         // for a way out (IsWayOutCode): its exit code or signal
    int frames;              // kFramesWhole, or what the plug-in did to the guard's frames
};

// A plug-in's own x87 and SSE control words: as its last call left them, set
// again for its next call. kept false: it has had no call yet.
struct FloatControl {
    WORD x87;
    DWORD sse;  // without the exception flags
    bool kept;
};

// What the guard found of its frame when it recovered.
inline constexpr int kFramesWhole = 0;
inline constexpr int kChainBroken = 1;       // the frame chain no longer led to it
inline constexpr int kStackOverwritten = 2;  // the guard's frame above the call was overwritten

// The code of a call that returned over a guard's frame it had overwritten.
inline constexpr DWORD kStackOverwrittenCode = 0xE04B5301;

// The kinds a guarded call contains: access violation, integer divide by zero
// and overflow, illegal and privileged instruction, stack overflow,
// breakpoint, the float exceptions, and a few more of a plug-in's bugs.
bool IsContainedFault(DWORD code);

// Calls call(context) under the guard. Returns true when it returned, false
// when it faulted; then *fault says how. Guarded calls may nest. own, for a
// call into a plug-in, holds its control words: set for the call, kept from it.
bool GuardedCall(void (*call)(void* context), void* context, FaultRecord* fault, FloatControl* own = nullptr);

// The same, for a call that the platform's loader makes into a DLL's own
// initialisation: the loader catches a fault there itself, so the first
// contained exception seen on this thread during the call is recorded as well
// (code 0 in *seen when there was none), whether or not anyone handled it.
bool GuardedLoaderCall(void (*call)(void* context), void* context, FaultRecord* fault, FaultRecord* seen,
                       FloatControl* own = nullptr);

// The same, for a dispatch by the platform to a callback whose code lies
// from codeLow up to codeHigh, where the platform's own handler would
// swallow a fault (a timer's): a contained fault at an address there is
// recovered first, unless a handler of that code's own is on the chain.
bool GuardedCallbackCall(void (*call)(void* context), void* context, FaultRecord* fault, DWORD codeLow,
                         DWORD codeHigh);

// One guard around a run of calls into a plug-in of which a fault ends them
// all, a script's lines: its recovery point and the host's float words are
// set once, and each call inside costs little more than the call. body runs
// under it and makes each call through ScopedCall. True when body returned;
// false when a call faulted, was abandoned or overwrote the stack above it,
// and then *fault says how and whatever body had under way was cut off. A
// scope inside another runs body as it is, each call guarded on its own.
bool GuardedScope(void (*body)(void* context), void* context, FaultRecord* fault);

// Number of guarded calls on the stack, and while a scope runs its body the
// number at which ScopedCall may be used (-1 outside a scope): variables,
// since a script's every line asks.
extern int guardDepth;
extern int scopedCallDepth;
inline int GuardDepth() { return guardDepth; }

// True inside a scope's body, outside any other guarded call: ScopedCall may be used.
inline bool CanCallScoped() { return guardDepth == scopedCallDepth; }

// Calls call(context) as GuardedCall would, own's float words set for it and
// kept from it, under the scope's guard: returns only when the call returned.
void ScopedCall(void (*call)(void* context), void* context, FloatControl* own);

// Off: contained kinds go on past the guard to the top-level filter, for a
// process that reports a plug-in's fault itself and ends. On at start.
void SetFaultGuardActive(bool active);

// Ends the innermost guarded call as a contained fault would, with *fault
// as what happened: for a plug-in that would end the process. Returns (false,
// doing nothing) when no active guarded call is on this thread's stack.
bool AbandonGuardedCall(const FaultRecord& fault);

// True while the innermost guarded call on this thread is a loader call: the
// platform's loader holds its lock there, and a way out is raised as an
// exception for the loader to end the DllMain call itself.
bool InLoaderCall();


// For a watchdog on another thread, while the thread of the guarded calls is
// suspended: points its context at the recovery point of the innermost call,
// which then returns false with code and the thread's address in its fault
// record, as after a fault. False, and nothing changed, unless the innermost
// call is at depth (another guarded call inside it runs the host's code).
bool RedirectToRecovery(CONTEXT* context, int depth, DWORD code);

// The record of an exception, as every handler of the host's builds it:
// code, address (a way out's caller), what an access violation tried to
// reach, and the module holding the address.
FaultRecord FaultOf(const EXCEPTION_RECORD& record);
// The same, written in place: no copy on what may be the last of a stack.
void FaultOf(const EXCEPTION_RECORD& record, FaultRecord* fault);

// Fills the module fields of record from its address.
void DescribeFaultAddress(FaultRecord* record);
