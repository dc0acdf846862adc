// A front end without a window that notes every request of the lower layers
// as one line, so their behaviour can be checked as a sequence.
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

    // "status: text", "title: 1 path script", "input: 1", "lock: 300x200", ...
    std::vector<std::string> calls;
    // What askPause answers.
    int pauseAnswer;

private:
    const FrontEnd* previous;
};
