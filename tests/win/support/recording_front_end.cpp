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

void RecordSession(int loaded) { Note("session: " + std::to_string(loaded != 0)); }

int RecordConsole(int mode, const char* text)
{
    Note("console " + std::to_string(mode) + ": " + (text != nullptr ? text : "(null)"));
    return 1;
}

void RecordClear() { Note("console cleared"); }

void RecordSwap(int showCanvas) { Note(showCanvas != 0 ? "show canvas" : "show console"); }

int RecordLock(int width, int height)
{
    Note("lock: " + std::to_string(width) + "x" + std::to_string(height));
    return 1;
}

void RecordUnlock() { Note("unlock"); }

// The box is noted and still shown, so a test answers it as a user would.
int RecordBox(const char* text, const char* caption, UINT type)
{
    Note(std::string("box: ") + (caption != nullptr ? caption : "(null)") + " / "
         + (text != nullptr ? text : "(null)"));
    return MessageBoxA(nullptr, text, caption, type);
}

int RecordPause(const char* text, const char* caption)
{
    Note(std::string("pause: ") + (caption != nullptr ? caption : "(null)") + " / " + text);
    return recorder != nullptr ? recorder->pauseAnswer : IDCANCEL;
}

void RecordFault() { Note("fault"); }

// Holding changes when the window shows a text, not which texts it is given.
void IgnoreHold(int) {}

void IgnoreRunEnded() {}

void IgnoreCommandEnded() {}

const FrontEnd recordingTable = {
    .setStatusText = RecordStatus,
    .updateTitle = RecordTitle,
    .enableInput = RecordInput,
    .pluginSession = RecordSession,
    .writeConsole = RecordConsole,
    .clearConsole = RecordClear,
    .showCanvas = RecordSwap,
    .refreshOutput = NoOutputToRefresh,
    .lockOutputSize = RecordLock,
    .unlockOutputSize = RecordUnlock,
    .showBox = RecordBox,
    .askPause = RecordPause,
    .holdStatusText = IgnoreHold,
    .runEnded = IgnoreRunEnded,
    .showReply = RecordStatus,
    .commandEnded = IgnoreCommandEnded,
    .showOwnedBox = RecordBox,
    .pluginFaulted = RecordFault,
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
