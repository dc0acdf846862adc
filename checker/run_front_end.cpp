#include "checker/run_front_end.h"

#include <windows.h>

#include "checker/run_calls.h"
#include "host/base/front_end.h"

namespace {

bool tracing;
std::string firstBox;
int boxCount;

void Trace(const std::string& text)
{
    if (tracing)
        WriteRunLine(TraceLine(text));
}

std::string Text(const char* text) { return QuoteText(text != nullptr ? text : "", 200); }

void TraceStatus(const char* text) { Trace("status " + Text(text)); }
void TraceReply(const char* text) { Trace("reply " + Text(text)); }
// Takes what the host's console takes: a text to replace the console with
// (mode 0) or to append as a line (mode 1).
int TraceConsole(int mode, const char* text)
{
    Trace("console " + std::to_string(mode) + " " + Text(text));
    return text != nullptr && (mode == 0 || mode == 1) ? 1 : 0;
}
int NoteBox(const char* text, const char* caption, UINT type)
{
    std::string shown = text != nullptr ? text : "";
    for (std::size_t end; (end = shown.find("\r\n")) != std::string::npos;)
        shown.replace(end, 2, " ");
    const std::string box = Text(caption) + ": " + QuoteText(shown, 300);
    Trace("box " + box);
    // The first box tells what went wrong; the rest only how often.
    if (boxCount++ == 0)
        firstBox = box + (CurrentStep().empty() ? "" : " during " + CurrentStep());
    // No goes on as if the library had been let go.
    return (type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDNO : IDOK;
}
int AnswerNo(const char* text, const char* caption)
{
    Trace("pause box " + Text(caption) + ": " + Text(text) + " answered No");
    return IDNO;
}

const FrontEnd checkerFrontEnd = {
    .setStatusText = TraceStatus,
    .updateTitle = NoTitleChange,
    .enableInput = NoInputChange,
    .pluginSession = NoSessionChange,
    .writeConsole = TraceConsole,
    .clearConsole = NoConsoleClear,
    .showCanvas = NoViewChange,
    .refreshOutput = OutputRefreshed,
    .lockOutputSize = AnyCanvasSize,
    .unlockOutputSize = NoOutputUnlock,
    .showBox = NoteBox,
    .askPause = AnswerNo,
    .holdStatusText = NoStatusHold,
    .runEnded = NoRunEnd,
    .showReply = TraceReply,
    .commandEnded = NoCommandEnd,
    .showOwnedBox = NoteBox,
    .pluginFaulted = NoFaultFollowUp,
    .callBegins = NoteCall,
};

}  // namespace

void UseCheckerFrontEnd(bool trace)
{
    tracing = trace;
    firstBox.clear();
    boxCount = 0;
    SetFrontEnd(&checkerFrontEnd);
}

int BoxCount() { return boxCount; }

const std::string& FirstBox() { return firstBox; }
