// The main window's keys: the accelerators of its menus, and Ctrl+A, which
// selects all in the input box and the console. The keys an edit control
// needs (Ctrl+C, V, X, Z and the plain keys) are none of them.
#pragma once
#include <windows.h>

// Carries out a key of the main window (or one of its controls); true when
// the message was one, and must not be handled further.
bool TranslateMainWindowKey(MSG* message);
