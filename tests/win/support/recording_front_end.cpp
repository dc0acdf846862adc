#include "tests/win/support/recording_front_end.h"

#include <windows.h>

#include "host/base/front_end.h"

namespace {

RecordingFrontEnd* recorder;

void Note(const std::string& call)
{
    if (recorder != nullptr)
        recorder->calls.push_back(call);
}

void RecordStatus(const char* text) { Note(std::string("status: ") + (text != nullptr ? text : "(null)")); }

void RecordTitle(int loaded, const char* path, int isScript)
{
    std::string call = "title: " + std::to_string(loaded);
    if (loaded)
        call += std::string(" ") + path + (isScript ? " script" : " dll");
    Note(call);
}

void RecordInput(int enable) { Note("input: " + std::to_string(enable != 0)); }

HWND NoWindow() { return nullptr; }

WindowSize RecordWindowSize() { return {400, 300}; }

void RecordMinTrack(WindowSize size)
{
    Note("min track: " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

void RecordRestore() { Note("min track restored"); }

void RecordLock(int locked) { Note("lock: " + std::to_string(locked)); }

int RecordRefit()
{
    Note("refit");
    return 1;
}

int RecordPause(const char* text, const char* caption)
{
    Note(std::string("pause: ") + (caption != nullptr ? caption : "(null)") + " / " + text);
    return recorder != nullptr ? recorder->pauseAnswer : IDCANCEL;
}

// Holding changes when the window shows a text, not which texts it is given.
void IgnoreHold(int) {}

const FrontEnd recordingTable = {
    RecordStatus,   RecordTitle,   RecordInput, NoWindow,    NoWindow,    RecordWindowSize,
    RecordMinTrack, RecordRestore, RecordLock,  RecordRefit, RecordPause, IgnoreHold,
};

}  // namespace

RecordingFrontEnd::RecordingFrontEnd() : pauseAnswer(IDYES), previous(&CurrentFrontEnd())
{
    recorder = this;
    SetFrontEnd(&recordingTable);
}

RecordingFrontEnd::~RecordingFrontEnd()
{
    SetFrontEnd(previous);
    recorder = nullptr;
}
