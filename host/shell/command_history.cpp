/*
 * Keeps the sent lines in a vector and walks them by a position, where the vector's size stands
 * for the empty box after the newest line.
 */
#include "host/shell/command_history.h"

void AddHistoryLine(CommandHistory* history, const char* line)
{
    std::vector<std::string>& lines = history->lines;
    if (lines.empty() || lines.back() != line) {
        lines.emplace_back(line);
        if (lines.size() > kHistoryLimit)
            lines.erase(lines.begin());
    }
    history->position = lines.size() - 1;
}

const char* HistoryOlder(CommandHistory* history, const char* boxText)
{
    const std::vector<std::string>& lines = history->lines;
    std::size_t shown = history->position < lines.size() ? history->position : lines.size();
    // With lines "a" and "b" and position 1, a box edited to "bx" gets "b" back and the position
    // stays; the next Up gives "a".
    if (shown < lines.size() && lines[shown] != boxText)
        return lines[shown].c_str();
    if (shown == 0)
        return nullptr;
    history->position = shown - 1;
    return lines[shown - 1].c_str();
}

const char* HistoryNewer(CommandHistory* history)
{
    const std::vector<std::string>& lines = history->lines;
    if (history->position + 1 < lines.size())
        return lines[++history->position].c_str();
    // Stopping at the size keeps repeated Down presses from moving further.
    history->position = lines.size();
    return "";
}

void LeaveHistory(CommandHistory* history) { history->position = history->lines.size(); }
