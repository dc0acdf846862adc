// Libraries of the platform that the host loads while it runs. They come from
// the system folder alone: a file of the same name beside the program, in the
// working folder or on PATH is never loaded in their place.
#pragma once
#include <windows.h>

// Null when the library is not in the system folder or does not load.
HMODULE LoadSystemLibrary(const char* fileName);
