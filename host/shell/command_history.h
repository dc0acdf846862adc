// The lines sent from the input box in this run, recalled with Up and Down.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kHistoryLimit = 500;

struct CommandHistory {
    std::vector<std::string> lines;  // oldest first; no two neighbours are equal
    std::size_t position = 0;        // the line the box shows; lines.size() past the newest
};

// Adds a sent line (a repeat of the newest is kept once) and makes it the
// line shown; the oldest line goes beyond kHistoryLimit.
void AddHistoryLine(CommandHistory* history, const char* line);

// Up: the line before the one in the box, or null when there is none and the
// box stays as it is. A box whose text was edited counts as just after the
// line it came from, so Up first shows that line again.
const char* HistoryOlder(CommandHistory* history, const char* boxText);

// Down: the next line; past the newest, the empty text.
const char* HistoryNewer(CommandHistory* history);

// The box was emptied: Up shows the newest line next.
void LeaveHistory(CommandHistory* history);
