/*
 * Turns calls through the front end table into lines of text. Constructing a recorder stores its
 * address in a file-level pointer and installs the table; the slot functions then format their
 * arguments and hand the line to Note, which appends it to that object's log. Slots with a result
 * give a fixed answer, the recorder's pauseAnswer or what a helper returns. Destruction puts the
 * previous front end back.
 */
#include "tests/win/support/recording_front_end.h"

#include <windows.h>

#include <cstdio>

#include "host/base/front_end.h"
#include "host/base/text_size.h"

namespace {

// The slots are plain functions without an object argument and reach the log through this pointer.
// Recorders must not overlap: a nested one would leave it null on its way out.
RecordingFrontEnd* recorder;

void Note(const std::string& call)
{
    if (recorder != nullptr)
        recorder->calls.push_back(call);
}

// Building a std::string from null is undefined, and the marker keeps null apart from an empty
// text in the log.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

void RecordStatus(const char* text) { Note("status: " + Text(text)); }

void RecordTitle(int loaded, const char* path, int isScript)
{
    std::string call = "title: " + std::to_string(loaded);
    if (loaded)
        call += " " + Text(path) + (isScript ? " script" : " dll");
    Note(call);
}

// Any nonzero flag is noted as 1, so the line does not depend on which true value the host passes.
void RecordInput(int enable) { Note("input: " + std::to_string(enable != 0)); }

void RecordSession(int loaded) { Note("session: " + std::to_string(loaded != 0)); }

int RecordConsole(int mode, const char* text)
{
    Note("console " + std::to_string(mode) + ": " + Text(text));
    return 1;
}

void RecordClear() { Note("console cleared"); }

void RecordSwap(int showCanvas) { Note(showCanvas != 0 ? "show canvas" : "show console"); }

// Noted, and answered as a front end without an output area answers.
int RecordRefresh(const RECT* area)
{
    if (area == nullptr)
        Note("refresh: all");
    else
        Note("refresh: " + std::to_string(area->left) + "," + std::to_string(area->top) + " "
             + std::to_string(area->right) + "," + std::to_string(area->bottom));
    return NoOutputToRefresh(area);
}

int RecordLock(int width, int height)
{
    Note("lock: " + std::to_string(width) + "x" + std::to_string(height));
    return 1;
}

void RecordUnlock() { Note("unlock"); }

// A box is noted and still shown, so a test answers it as a user would.
int RecordBox(const char* text, const char* caption, UINT type)
{
    Note("box: " + Text(caption) + " / " + Text(text));
    return OwnerlessBox(text, caption, type);
}

int RecordOwnedBox(const char* text, const char* caption, UINT type)
{
    Note("owned box: " + Text(caption) + " / " + Text(text));
    // Shown like the ownerless one; the prefix alone tells a test which slot was used.
    return OwnerlessBox(text, caption, type);
}

int RecordPause(const char* text, const char* caption)
{
    Note("pause: " + Text(caption) + " / " + Text(text));
    // No box appears here, so a test sets pauseAnswer before the host asks.
    return recorder != nullptr ? recorder->pauseAnswer : IDCANCEL;
}

void RecordHold(int hold) { Note("hold: " + std::to_string(hold != 0)); }

void RecordRunEnded() { Note("run ended"); }

void RecordReply(const char* text) { Note("reply: " + Text(text)); }

void RecordCommandEnded() { Note("command ended"); }

void RecordFault() { Note("fault"); }

std::string Numbered(const char* format, int number)
{
    // The format must take exactly one int: "d%d: " with 0 gives "d0: ". A longer result is cut to
    // the buffer.
    char text[2 * kTextSize] = "";
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Kept apart from a whole status text, so a test sees which call the host made.
void RecordNumberedStatus(const char* format, int number) { Note("numbered status: " + Numbered(format, number)); }

void RecordNumberedReply(const char* prefixFormat, int number, const char* reply)
{
    // The reply is appended after formatting, so a percent sign in it stays as it is and the
    // buffer does not shorten it.
    Note("numbered reply: " + Numbered(prefixFormat, number) + Text(reply));
}

void RecordRuntimeText(int stream, const char* line) { Note("runtime " + std::to_string(stream) + ": " + Text(line)); }

void RecordCall(const char* entry, const char* line)
{
    // A null line adds nothing, as in "call: DllMain", while an empty one still leaves a trailing
    // space.
    Note("call: " + Text(entry) + (line != nullptr ? std::string(" ") + line : std::string()));
}

// Designated initializers must keep the order in which FrontEnd declares its members.
const FrontEnd recordingTable = {
    .setStatusText = RecordStatus,
    .updateTitle = RecordTitle,
    .enableInput = RecordInput,
    .pluginSession = RecordSession,
    .writeConsole = RecordConsole,
    .clearConsole = RecordClear,
    .showCanvas = RecordSwap,
    .refreshOutput = RecordRefresh,
    .lockOutputSize = RecordLock,
    .unlockOutputSize = RecordUnlock,
    .showBox = RecordBox,
    .askPause = RecordPause,
    .holdStatusText = RecordHold,
    .runEnded = RecordRunEnded,
    .showReply = RecordReply,
    .commandEnded = RecordCommandEnded,
    .showOwnedBox = RecordOwnedBox,
    .pluginFaulted = RecordFault,
    .setNumberedStatusText = RecordNumberedStatus,
    .showNumberedReply = RecordNumberedReply,
    .runtimeText = RecordRuntimeText,
    .callBegins = RecordCall,
};

}  // namespace

RecordingFrontEnd::RecordingFrontEnd() : pauseAnswer(IDYES), previous(&CurrentFrontEnd())
{
    // Set before the table is installed, so the first call through it already finds its log.
    recorder = this;
    SetFrontEnd(&recordingTable);
}

RecordingFrontEnd::~RecordingFrontEnd()
{
    SetFrontEnd(previous);
    recorder = nullptr;
}
