// Records every status text the host gives its front end, in order, so a test
// can check the sequence the host produces and not only the last text. The
// texts still reach the window, which may show them later (during a script).
#pragma once

#include <string>
#include <vector>

struct FrontEnd;

class StatusRecorder {
public:
    // Wraps the current front end's status text; restores it on destruction.
    StatusRecorder();
    ~StatusRecorder();
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;

    const std::vector<std::string>& Texts() const { return texts; }
    void Clear() { texts.clear(); }

private:
    static void Record(const char* text);
    static void RecordReply(const char* text);
    const FrontEnd* previous;
    std::vector<std::string> texts;
};
