// The text of a recent file's item in the File menu.
#pragma once

#include <cstddef>

// Paths longer than this many characters are shown cut in their middle.
inline constexpr std::size_t kRecentMenuWidth = 60;

// Room for the number, a cut path with every & doubled, and the NUL.
inline constexpr std::size_t kRecentMenuTextSize = 4 + 2 * kRecentMenuWidth + 1;

// "&1 C:\work\run.kvs": the number is the item's mnemonic and each & of the
// path is doubled so that it shows. A long path keeps its root and as much of
// its end as fits, "C:\...\folder\run.kvs". out holds kRecentMenuTextSize bytes.
void FormatRecentMenuText(int number, const char* path, char* out);
