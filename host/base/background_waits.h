// One thread of the host that waits for the others: on a few handles, each
// with its callback, and on the times the callbacks ask to be called again.
// Every thread costs the program a megabyte, so the host's watches share it.
// It starts with the first wait.
#pragma once
#include <windows.h>

// No call without the handle.
inline constexpr DWORD kNoTimeout = INFINITE;

// Called on the thread when handle is signalled, or when the time it asked
// for has passed; returns the milliseconds after which it is to be called
// again without the handle (kNoTimeout: only with it).
using BackgroundCallback = DWORD (*)(void* context);

// Waits on handle (the wait keeps a duplicate of its own) from now on; the
// first call comes with the handle. 0 when it cannot be done.
int AddBackgroundWait(HANDLE handle, BackgroundCallback callback, void* context);
// No call comes after this returns; from another thread it waits for a call
// in progress to return, so it must not hold what the callback takes.
void RemoveBackgroundWait(int id);

// For a callback that takes long (a box): serves the other waits for ms
// milliseconds (0: what is due now) on the thread. Elsewhere it only waits.
void ServeBackgroundWaits(DWORD ms);
