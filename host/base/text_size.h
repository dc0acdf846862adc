// Buffers for paths and texts hold this many bytes: 259 characters and a NUL.
#pragma once

inline constexpr int kTextSize = 260;
