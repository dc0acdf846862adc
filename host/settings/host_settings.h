// The user's settings as plain records, shared by the conf codec and the host.
#pragma once
#include <cstdint>

#include "host/base/text_size.h"

struct HostSettings {
    std::int32_t useEditor;             // non-zero: Edit starts the chosen editor
    char editorCommandLine[kTextSize];  // "%m" marks the file's path
    char editorFile[kTextSize];
    std::int32_t editorFilterIndex;
    char editorFolder[kTextSize];  // ends with a separator
    std::int32_t loadFilterIndex;
    std::uint16_t hotKey;  // hot key control encoding: key low, modifiers high
    // Kept after the marker that follows the hot key; 0 keeps the console's
    // proportional font.
    std::int32_t monospacedConsole;
    // Also behind the marker, 0 by default: non-zero loads a plug-in from its
    // own file rather than from a copy beside it, and non-zero stops the
    // Reload when the loaded DLL or the current script is rebuilt.
    std::int32_t loadFromOwnFile;
    std::int32_t ignoreRebuilds;
    // Also after the marker: seconds a plug-in's call may run before Kalvos
    // asks whether to abandon it; 0 or less never asks.
    std::int32_t hangLimitSeconds;
};

inline constexpr std::int32_t kDefaultHangLimitSeconds = 10;

// The main window's outer left and top (screen pixels) and outer size.
struct WindowPlacement {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};
