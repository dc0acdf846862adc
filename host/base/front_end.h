// What the lower layers may ask of the front end: the main window, or a
// console that stands in for it. Every slot is an operation, never a window
// handle or a control id, so a second front end can implement each one. The
// shell fills in the table at start-up; tests may put a recorder in its
// place. Until then a front end without a window answers, so no layer needs
// a window to run.
#pragma once
#include <windows.h>

struct FrontEnd {
    void (*setStatusText)(const char* text);  // the status bar's normal text
    // loaded 0: the base title and "No DLL is loaded."; else the title names the file.
    void (*updateTitle)(int loaded, const char* path, int isScript);
    void (*enableInput)(int enable);  // enabling also gives the input box the focus
    // A plug-in was loaded (1) or let go (0): the lines typed for it start anew.
    void (*pluginSession)(int loaded);
    // Console text as the base library's writer takes it (mode 0 replaces the
    // whole text, 1 appends a line); returns the writer's result.
    int (*writeConsole)(int mode, const char* text);
    void (*clearConsole)();
    // Non-zero shows the output area in place of the console, zero the console.
    void (*showCanvas)(int showCanvas);
    // Marks a part of the output area (null: all of it) for painting without
    // erasing; 0 when there is no area to mark.
    int (*refreshOutput)(const RECT* area);
    // Fixes the output area's size; 0 when the window cannot take it, with
    // the earlier size and limits kept.
    int (*lockOutputSize)(int width, int height);
    // The size may change again, from the limits measured at start-up.
    void (*unlockOutputSize)();
    // A box without an owner window; returns the button's id.
    int (*showBox)(const char* text, const char* caption, UINT type);
    // Yes/No/Cancel box owned by the main window; returns the button's id.
    int (*askPause)(const char* text, const char* caption);
    // 1 while a script runs: the window may show the status text later, where
    // it can be seen; 0 shows the latest text at once.
    void (*holdStatusText)(int hold);
    // The outermost run (a plug-in call or a script) has ended.
    void (*runEnded)();
    // A plug-in's reply behind its "d%d: " prefix: the window shows it as
    // its status text, a console prints it.
    void (*showReply)(const char* text);
    // A command has returned, its reply shown and its pause box answered.
    void (*commandEnded)();
    // A box owned by the main window; returns the button's id.
    int (*showOwnedBox)(const char* text, const char* caption, UINT type);
    // A plug-in's fault has been contained and its box answered: of the held
    // commands only Exit stays, and the plug-in's session can still be saved.
    void (*pluginFaulted)();
    // The two texts of every script line, in parts, so that a window holding
    // its status text formats one only when it shows it: format (which lives
    // as long as the program) with its one %d for number, then tail (copied
    // before the call returns). Null: the text is formatted at once and
    // given to setStatusText or showReply.
    void (*setNumberedStatusText)(const char* format, int number) = nullptr;
    void (*showNumberedReply)(const char* prefixFormat, int number, const char* reply) = nullptr;
    // A line that a plug-in's C runtime wrote to stdout (stream 0) or stderr
    // (1). Null drops it.
    void (*runtimeText)(int stream, const char* line) = nullptr;
    // A call into the plug-in begins: entry is its entry point's name
    // ("DllMain" for the loader's load and release), line a command's whole
    // line (null for the others), valid only during the notice. Null: nobody
    // is told.
    void (*callBegins)(const char* entry, const char* line) = nullptr;
};

// Named answers for the slots of a front end without a window, so that
// every table fills its slots by name and says what each one answers.
void NoStatusText(const char* text);
void NoTitleChange(int loaded, const char* path, int isScript);
void NoInputChange(int enable);
void NoSessionChange(int loaded);
int NoConsoleWrite(int mode, const char* text);  // 0: nothing written
void NoConsoleClear();
void NoViewChange(int showCanvas);
int NoOutputToRefresh(const RECT* area);  // 0: no area to mark
int OutputRefreshed(const RECT* area);    // 1: taken, with nothing to paint
int NoOutputToLock(int width, int height);  // 0: no window takes the size
// No layout to fit: any size a canvas can have is taken.
int AnyCanvasSize(int width, int height);
void NoOutputUnlock();
// A box needs no owner window, so even without a front end the user sees it.
int OwnerlessBox(const char* text, const char* caption, UINT type);
int CancelPause(const char* text, const char* caption);  // IDCANCEL: the script stops
void NoStatusHold(int hold);
void NoRunEnd();
void NoReply(const char* text);
void NoCommandEnd();
void NoFaultFollowUp();
// Nobody sees a status text, so a numbered one is never formatted.
void NoNumberedStatusText(const char* format, int number);
void NoNumberedReply(const char* prefixFormat, int number, const char* reply);

// Null restores the front end without a window.
void SetFrontEnd(const FrontEnd* frontEnd);
// Never null. Read through the calls below, which a script line makes
// several times, so each is one indirect call.
extern const FrontEnd* currentFrontEnd;
inline const FrontEnd& CurrentFrontEnd() { return *currentFrontEnd; }

// One call a slot: the layers below the shell ask the front end through
// these, never through a slot of the table.
inline void ShowStatusText(const char* text) { currentFrontEnd->setStatusText(text); }
inline void FrontEndUpdateTitle(int loaded, const char* path, int isScript)
{
    currentFrontEnd->updateTitle(loaded, path, isScript);
}
inline void FrontEndEnableInput(int enable) { currentFrontEnd->enableInput(enable); }
inline void FrontEndPluginSession(int loaded) { currentFrontEnd->pluginSession(loaded); }
inline int FrontEndWriteConsole(int mode, const char* text) { return currentFrontEnd->writeConsole(mode, text); }
inline void FrontEndClearConsole() { currentFrontEnd->clearConsole(); }
inline void FrontEndShowCanvas(int showCanvas) { currentFrontEnd->showCanvas(showCanvas); }
inline int FrontEndRefreshOutput(const RECT* area) { return currentFrontEnd->refreshOutput(area); }
inline int FrontEndLockOutputSize(int width, int height) { return currentFrontEnd->lockOutputSize(width, height); }
inline void FrontEndUnlockOutputSize() { currentFrontEnd->unlockOutputSize(); }
inline void FrontEndHoldStatusText(int hold) { currentFrontEnd->holdStatusText(hold); }
inline void FrontEndRunEnded() { currentFrontEnd->runEnded(); }
inline void FrontEndCommandEnded() { currentFrontEnd->commandEnded(); }
inline void FrontEndPluginFaulted() { currentFrontEnd->pluginFaulted(); }
inline void FrontEndRuntimeText(int stream, const char* line)
{
    if (currentFrontEnd->runtimeText != nullptr)
        currentFrontEnd->runtimeText(stream, line);
}
// Tells the front end that a call into the plug-in begins.
inline void NoteCallBegins(const char* entry, const char* line)
{
    if (currentFrontEnd->callBegins != nullptr)
        currentFrontEnd->callBegins(entry, line);
}
// For a front end without the numbered slots: the text formatted at once.
void ShowFormattedStatusText(const char* format, int number);
void ShowFormattedReply(const char* prefixFormat, int number, const char* reply);
// The status text format with its %d filled in by number, formatted where
// and when the front end shows it.
inline void ShowNumberedStatusText(const char* format, int number)
{
    if (currentFrontEnd->setNumberedStatusText != nullptr)
        currentFrontEnd->setNumberedStatusText(format, number);
    else
        ShowFormattedStatusText(format, number);
}
// A reply behind its prefix, prefixFormat with its %d filled in by number.
inline void ShowNumberedReply(const char* prefixFormat, int number, const char* reply)
{
    if (currentFrontEnd->showNumberedReply != nullptr)
        currentFrontEnd->showNumberedReply(prefixFormat, number, reply);
    else
        ShowFormattedReply(prefixFormat, number, reply);
}
// The front end's boxes, each written to the session log as it is shown.
int ShowFrontEndBox(const char* text, const char* caption, UINT type);
int ShowOwnedFrontEndBox(const char* text, const char* caption, UINT type);
int AskFrontEndPause(const char* text, const char* caption);
// String id of the string table as the status text.
void ShowStatusResText(UINT id);
// A box of the front end with caption and text from the string table.
int ShowResBox(UINT captionId, UINT textId, UINT type);
