// A front end without a window that notes every call of every slot, with its
// arguments, as one line, so the lower layers' behaviour can be checked as a
// sequence.
#pragma once

#include <string>
#include <vector>

struct FrontEnd;

// Installs the recorder as the current front end and restores the previous
// one when it goes out of scope.
class RecordingFrontEnd {
public:
    RecordingFrontEnd();
    ~RecordingFrontEnd();
    RecordingFrontEnd(const RecordingFrontEnd&) = delete;
    RecordingFrontEnd& operator=(const RecordingFrontEnd&) = delete;

    // "status: text", "title: 1 path script", "input: 1", "lock: 300x200",
    // "call: KalvosH_Command line", "numbered reply: d1: text", ...
    std::vector<std::string> calls;
    // What askPause answers.
    int pauseAnswer;

private:
    const FrontEnd* previous;
};
