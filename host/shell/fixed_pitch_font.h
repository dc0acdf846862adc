// The fixed-pitch font of the console and the session log.
#pragma once
#include <windows.h>

// The window's own font at a fixed pitch, made once and kept for the run.
HFONT FixedPitchFont();
