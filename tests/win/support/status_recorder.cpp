#include "tests/win/support/status_recorder.h"

#include "host/base/front_end.h"

static StatusRecorder* activeRecorder;
// The wrapped front end with the recording status text in its place.
static FrontEnd recordingFrontEnd;
static const FrontEnd* wrappedFrontEnd;

StatusRecorder::StatusRecorder() : previous(&CurrentFrontEnd())
{
    activeRecorder = this;
    wrappedFrontEnd = previous;
    recordingFrontEnd = *previous;
    recordingFrontEnd.setStatusText = Record;
    recordingFrontEnd.showReply = RecordReply;
    // Texts in parts then come formatted, through the two recorded above.
    recordingFrontEnd.setNumberedStatusText = nullptr;
    recordingFrontEnd.showNumberedReply = nullptr;
    SetFrontEnd(&recordingFrontEnd);
}

StatusRecorder::~StatusRecorder()
{
    // A window that closed inside the test has put its own front end away.
    if (&CurrentFrontEnd() == &recordingFrontEnd)
        SetFrontEnd(previous);
    activeRecorder = nullptr;
}

void StatusRecorder::Record(const char* text)
{
    if (activeRecorder != nullptr)
        activeRecorder->texts.push_back(text != nullptr ? text : "");
    wrappedFrontEnd->setStatusText(text);
}

// A reply is a status text of the window too.
void StatusRecorder::RecordReply(const char* text)
{
    if (activeRecorder != nullptr)
        activeRecorder->texts.push_back(text != nullptr ? text : "");
    wrappedFrontEnd->showReply(text);
}
