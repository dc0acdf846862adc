#include "runner/console_front_end.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/window_geometry.h"
#include "host/plugin/number_text.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/error_detail.h"
#include "host/services/opengl_view.h"
#include "host/services/output_area.h"
#include "host/services/picture_file.h"
#include "host/services/runtime_text.h"
#include "runner/watchdog.h"

namespace {

struct ConsoleFrontEndState {
    const RunOptions* options;
    RunOutcome outcome;
    ConsoleRecord console;
    std::vector<std::string> plannedLines;
    bool planGivenUp;
    bool refreshed;  // since the last picture of --pictures
    int pictureCount;
    bool viewRefusalTold;
    int refusedBefore;  // views refused before this run
    bool failOn;
    std::regex failPattern;  // --fail-on
    HWND output;             // a message-only window of the output area's size
    WindowSize outputSize;   // the size asked for, which an unlock gives back
};

// Static because the table's entries are plain function pointers and carry no context of their
// own.
ConsoleFrontEndState state;

void PrintError(const std::string& text)
{
    // Replies printed so far, and the plug-in's own text, come before the
    // box, as on screen.
    SettleRuntimeText();
    fflush(stdout);
    FILE* errors = OriginalStream(1);
    fputs(text.c_str(), errors);
    fputc('\n', errors);
    fflush(errors);
}

// Each call into the plug-in starts a step of the watchdog: the load (its
// DllMain and load entries), a command, or the unload (its entries and the
// release).
void WatchCall(const char* entry, const char*)
{
    if (std::strcmp(entry, "KalvosH_Command") == 0)
        WatchStep(CommandNumber());
    else if (std::strcmp(entry, "KalvosH_Unload") == 0 || std::strcmp(entry, "KalvosH_End") == 0
             || (std::strcmp(entry, "DllMain") == 0 && IsPluginLoaded()))
        WatchStep(kUnloadStep);
    else
        WatchStep(0);
}

void PrintReply(const char* text)
{
    fputs(text, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

// A reply that matches --fail-on is named with the line that asked for it.
// The load's reply (number 0) is named by the load.
void CheckReply(int number, const std::string& shown, const char* reply)
{
    if (!state.failOn || !std::regex_search(reply, state.failPattern))
        return;
    state.outcome.replyMatched = true;
    const std::string line = number == 0 ? StepLabel(0) : std::string(LastLoggedCommand());
    PrintError(FormatResText(IDS_RUN_REPLY_MATCHED, state.options->failOn.c_str(), line.c_str(), shown.c_str()));
}

void PrintNumberedReply(const char* prefixFormat, int number, const char* reply)
{
    char prefix[32];
    FormatNumberText(prefix, sizeof prefix, prefixFormat, number);
    // The prefix straight to the stream: the line is put together only to be judged.
    fputs(prefix, stdout);
    PrintReply(reply);
    if (state.failOn)
        CheckReply(number, std::string(prefix) + reply, reply);
}

int WriteConsoleText(int mode, const char* text)
{
    std::string printed;
    // A refused write returns before anything is printed, so the record and standard output stay
    // in step.
    if (!ApplyConsoleWrite(&state.console, mode, text, &printed))
        return 0;
    fputs(printed.c_str(), stdout);
    return 1;
}

// Empties only the record, which --console saves later; text already printed stays printed.
void ClearConsole() { state.console.text.clear(); }

int RefreshOutput(const RECT*)
{
    state.refreshed = true;
    return 1;
}

// No layout to fit: the output area takes any size a canvas can have.
int LockOutputSize(int width, int height)
{
    if (!AnyCanvasSize(width, height))
        return 0;
    if (state.output != nullptr)
        SetWindowPos(state.output, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

// The size asked for comes back, as the main window's does at an unload.
void UnlockOutputSize()
{
    if (state.output != nullptr)
        SetWindowPos(state.output, nullptr, 0, 0, state.outputSize.width, state.outputSize.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The output area of a run: a window without a display (a message-only
// one), so that a plug-in that measures it finds the size of --size, or
// the main window's first size.
void MakeOutputWindow(const RunOptions& options)
{
    state.outputSize = options.outputWidth > 0 ? WindowSize{options.outputWidth, options.outputHeight}
                                               : DefaultOutputAreaSize();
    state.output = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, state.outputSize.width, state.outputSize.height,
                                   HWND_MESSAGE, nullptr, AppInstance(), nullptr);
    SetOutputWindow(state.output);
}

int ShowBox(const char* text, const char* caption, UINT type)
{
    PrintError(PlainLineEnds(caption) + ": " + PlainLineEnds(text));
    // Set whatever the type bits say, so a run that showed a box never ends with runExitCompleted.
    state.outcome.errorShown = true;
    // The answer that goes on: OK, or No to "stop?" in a Yes/No box.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDNO;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    }
    return IDOK;
}

// Leaves errorShown alone, unlike ShowBox: a pause answered yes or no does not change the exit
// code, while cancel does.
int AskPause(const char* text, const char* caption)
{
    PrintError(PlainLineEnds(caption) + ": " + PlainLineEnds(text));
    switch (state.options->answer) {
    case PauseAnswer::yes:
        return IDYES;
    case PauseAnswer::cancel:
        state.outcome.cancelled = true;
        return IDCANCEL;
    case PauseAnswer::no:
        break;
    }
    return IDNO;
}

void SaveNextPicture()
{
    char name[16];
    // The count rises first, so the names start at 0001.png, and a save that fails or finds
    // nothing shown still uses up its number. Past 9999 the name just grows; ten digits, ".png"
    // and the end mark still fit in 16.
    snprintf(name, sizeof name, "%04d.png", ++state.pictureCount);
    std::string path = state.options->picturesFolder + "\\" + name;
    HRESULT failure = S_OK;
    PictureSaveResult result = SaveShownPicture(path.c_str(), pictureFormatPng, &failure);
    if (result == pictureSaved || result == pictureNotShown)
        return;
    char format[kTextSize] = "";
    LoadResText(AppInstance(), IDS_RUN_PICTURE_FAILED, format, kTextSize);
    char text[2 * kTextSize];
    snprintf(text, sizeof text, format, path.c_str());
    PrintError(text);
    state.outcome.outputFailed = true;
}

// Said once a run: every later view fails for the same reason.
void TellOfRefusedView()
{
    // With 2 views refused before the run, a count of 2 stays silent and a count of 3 tells once.
    // The outcome is not touched, so a refused view alone does not change the exit code.
    if (state.viewRefusalTold || RefusedOpenGLContexts() == state.refusedBefore)
        return;
    state.viewRefusalTold = true;
    char text[kTextSize] = "";
    LoadResText(AppInstance(), IDS_RUN_NO_VIEW, text, kTextSize);
    PrintError(text);
}

void CommandEnded()
{
    TellOfRefusedView();
    if (!state.options->picturesFolder.empty() && state.refreshed)
        SaveNextPicture();
    // Cleared even when no picture was wanted, so a refresh counts for one command only. A refresh
    // made while loading stays marked until the first command ends.
    state.refreshed = false;
    // Comes after the save, so the next step starts with its full time limit.
    WatchStep(CurrentStep());
}

void NoteFault() { state.outcome.faulted = true; }

const FrontEnd consoleFrontEnd = {
    .setStatusText = NoStatusText,
    .updateTitle = NoTitleChange,
    .enableInput = NoInputChange,
    .pluginSession = NoSessionChange,
    .writeConsole = WriteConsoleText,
    .clearConsole = ClearConsole,
    .showCanvas = NoViewChange,
    .refreshOutput = RefreshOutput,
    .lockOutputSize = LockOutputSize,
    .unlockOutputSize = UnlockOutputSize,
    .showBox = ShowBox,
    .askPause = AskPause,
    .holdStatusText = NoStatusHold,
    .runEnded = NoRunEnd,
    .showReply = PrintReply,
    .commandEnded = CommandEnded,
    // No window owns a box here: the fault box goes to standard error as every box does.
    .showOwnedBox = ShowBox,
    .pluginFaulted = NoteFault,
    .setNumberedStatusText = NoNumberedStatusText,
    .showNumberedReply = PrintNumberedReply,
    .callBegins = WatchCall,
};

}  // namespace

void InstallConsoleFrontEnd(const RunOptions& options)
{
    state = ConsoleFrontEndState{};
    state.options = &options;
    state.refusedBefore = RefusedOpenGLContexts();
    state.failOn = !options.failOn.empty();
    if (state.failOn)
        state.failPattern = std::regex(options.failOn);
    MakeOutputWindow(options);
    SetFrontEnd(&consoleFrontEnd);
}

void RemoveConsoleFrontEnd()
{
    SetFrontEnd(nullptr);
    SetOutputWindow(nullptr);
    if (state.output != nullptr)
        DestroyWindow(state.output);
    state.output = nullptr;
    state.options = nullptr;
}

void EndConsoleRunStep() { TellOfRefusedView(); }

RunOutcome& CurrentRunOutcome() { return state.outcome; }

const ConsoleRecord& CurrentConsoleRecord() { return state.console; }

void PlanCommandLine(const std::string& line)
{
    // A plan that memory cannot hold is given up whole, so no later line is
    // named by another's number: the watchdog names steps by number alone.
    if (state.planGivenUp)
        return;
    try {
        state.plannedLines.push_back(line);
    } catch (const std::bad_alloc&) {
        state.planGivenUp = true;
        std::vector<std::string>().swap(state.plannedLines);
    }
}

int CurrentStep() { return IsPluginLoaded() ? CommandNumber() : 0; }

// RunFile hands this to the watchdog, which calls it on its own thread once a step has run out of
// time.
std::string StepLabel(int step)
{
    const std::string file = state.options != nullptr ? state.options->file : std::string();
    if (step == 0)
        return "loading " + file;
    if (step == kUnloadStep)
        return "unloading " + file;
    std::string label = "command " + std::to_string(step);
    // Step 3 reads plannedLines[2]; with only two lines planned the label is just "command 3".
    if (static_cast<size_t>(step) <= state.plannedLines.size())
        label += ": " + state.plannedLines[step - 1];
    return label;
}
