// What a plug-in's C runtime writes to stdout and stderr, cut into lines as
// it comes: the markers that the host writes into the same pipes to learn
// that all earlier text has come are taken out and counted, whole lines are
// queued for the front end, and the last lines of both streams are kept for
// a fault's box and report. Portable.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// A sequence no runtime text holds.
inline constexpr char kSettleMarker[] = "\x1b[kalvos settled]\x1b";
inline constexpr std::size_t kSettleMarkerSize = sizeof kSettleMarker - 1;
// Lines kept for a fault's box, and the characters kept of each.
inline constexpr std::size_t kKeptRuntimeLines = 10;
inline constexpr std::size_t kKeptRuntimeLineSize = 200;

struct RuntimeStream {
    std::string carry;    // bytes at the end of the last piece that may begin a marker
    std::string partial;  // a line whose end has not come yet
    unsigned markers = 0;
};

struct QueuedLine {
    int stream;  // 0 stdout, 1 stderr
    std::string text;
};

struct RuntimeLines {
    RuntimeStream streams[2];
    std::vector<QueuedLine> queued;  // whole lines not yet given to the front end
    std::deque<std::string> kept;    // the last lines of both streams, oldest first
    bool written = false;            // any text has come
    // Passing through: the text goes on as it came, markers taken out, and
    // lines are kept but not queued.
    bool passing = false;
    std::string passed;  // text to pass on
};

// Takes the bytes that came on a stream (0 stdout, 1 stderr).
void FeedRuntimeBytes(RuntimeLines* lines, int stream, const char* bytes, std::size_t size);
// Lines still without their end count as lines from here on.
void EndPartialLines(RuntimeLines* lines);
// The kept lines, oldest first.
std::vector<std::string> KeptRuntimeLines(const RuntimeLines& lines);
