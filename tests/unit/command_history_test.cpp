/*
 * Replays key presses against a command history and checks what the input box would show after
 * each one. The box's text lives in the test, not in the history: Up passes it in, because the
 * history steps to an older line only if the box still holds the current one, and otherwise shows
 * the current line again.
 */
#include "host/shell/command_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One key as the input box sees it, and what the box holds after it.
struct Key {
    char name;         // 'U' Up, 'D' Down, 'E' Escape, 'S' send the box's text, 'T' type over the box
    const char* text;  // the line sent or typed
};

// Plays keys against a box and the history as the input box does, and returns
// the box's text after each key.
std::vector<std::string> Play(CommandHistory* history, const std::vector<Key>& keys)
{
    std::string box;
    std::vector<std::string> shown;
    for (const Key& key : keys) {
        switch (key.name) {
        case 'S':
            // The sent text stays in the box, so the next Up goes past it to the line before:
            // after a, b, c it shows b.
            box = key.text;
            AddHistoryLine(history, key.text);
            break;
        case 'T':
            box = key.text;
            break;
        case 'U':
            // Null means there is no line to show, and the box keeps its text.
            if (const char* line = HistoryOlder(history, box.c_str()))
                box = line;
            break;
        case 'D':
            box = HistoryNewer(history);
            break;
        case 'E':
            box.clear();
            LeaveHistory(history);
            break;
        }
        shown.push_back(box);
    }
    return shown;
}

struct HistoryCase {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::string> shown;
};

// Up, Down and Escape ignore their text. In the duplicate case the three sends of "s" make one
// entry, but the "s" after "m 20" is a new one, so the history is s, m 20, s and Up shows "m 20",
// then "s".
const HistoryCase historyCases[] = {
    {"up down after three lines",
     {{'S', "a"}, {'S', "b"}, {'S', "c"}, {'U', ""}, {'U', ""}, {'D', ""}},
     {"a", "b", "c", "b", "a", "b"}},
    {"up stops at the oldest", {{'S', "a"}, {'S', "b"}, {'U', ""}, {'U', ""}, {'U', ""}}, {"a", "b", "a", "a", "a"}},
    {"down past the newest empties the box and stays empty",
     {{'S', "a"}, {'S', "b"}, {'U', ""}, {'D', ""}, {'D', ""}, {'D', ""}, {'U', ""}},
     {"a", "b", "a", "b", "", "", "b"}},
    {"escape empties and up shows the newest",
     {{'S', "a"}, {'S', "b"}, {'U', ""}, {'E', ""}, {'U', ""}, {'U', ""}},
     {"a", "b", "a", "", "b", "a"}},
    {"consecutive duplicate kept once",
     {{'S', "s"}, {'S', "s"}, {'S', "s"}, {'S', "m 20"}, {'S', "s"}, {'U', ""}, {'U', ""}, {'U', ""}},
     {"s", "s", "s", "m 20", "s", "m 20", "s", "s"}},
    {"recalled and sent again becomes the newest",
     {{'S', "a"}, {'S', "b"}, {'U', ""}, {'S', "a"}, {'U', ""}, {'U', ""}},
     {"a", "b", "a", "a", "b", "a"}},
    {"typed over a line, up shows that line first",
     {{'S', "a"}, {'S', "b"}, {'T', "x"}, {'U', ""}, {'U', ""}},
     {"a", "b", "x", "b", "a"}},
    {"typed over the oldest, up shows it again",
     {{'S', "a"}, {'S', "b"}, {'U', ""}, {'T', "ax"}, {'U', ""}, {'U', ""}},
     {"a", "b", "a", "ax", "a", "a"}},
    {"empty history leaves the box", {{'U', ""}, {'T', "x"}, {'U', ""}, {'D', ""}}, {"", "x", "x", ""}},
};

TEST(CommandHistory, KeysShowTheExpectedLines)
{
    for (const HistoryCase& c : historyCases) {
        CommandHistory history;
        EXPECT_EQ(Play(&history, c.keys), c.shown) << c.name;
    }
}

TEST(CommandHistory, KeepsTheNewestFiveHundredLines)
{
    CommandHistory history;
    // Of the lines "0" to "519", the first twenty drop out, leaving "20" as the oldest.
    for (int i = 0; i < 520; ++i)
        AddHistoryLine(&history, std::to_string(i).c_str());
    ASSERT_EQ(history.lines.size(), kHistoryLimit);
    EXPECT_EQ(history.lines.front(), "20");
    EXPECT_EQ(history.lines.back(), "519");

    // The box starts on the newest line, so the first Up gives "518" and 499 steps reach "20".
    std::string box = "519";
    int ups = 0;
    while (const char* line = HistoryOlder(&history, box.c_str())) {
        // The box must follow each line shown, or the history would take it as typed over and not
        // move on.
        box = line;
        ++ups;
    }
    EXPECT_EQ(ups, 499);
    EXPECT_EQ(box, "20");
}

}  // namespace
