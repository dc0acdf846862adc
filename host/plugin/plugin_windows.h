// The plug-in's windows and timers seen from the host's message loop: which
// messages may go to its code, and its windows when it is let go.
#pragma once
#include <windows.h>

enum class PluginTarget {
    none,    // not the plug-in's
    window,  // a window whose procedure lies in its module, or a control in one
    timer,   // WM_TIMER with a callback, which may be the plug-in's: the
             // platform may hand over a handle, not the callback's address
};

// Where message goes; low and high: the loaded plug-in's image (ModuleBounds),
// both 0 when none is loaded.
PluginTarget PluginTargetOf(const MSG* message, DWORD low, DWORD high);

// The module's image, from its base up to its end.
void ModuleBounds(HMODULE module, DWORD* low, DWORD* high);

// Before a faulted plug-in's module is let go: its top-level windows on this
// thread, which would call into a module that is gone; not a window of the
// host's that it subclassed.
void DestroyPluginWindows(HMODULE module);
