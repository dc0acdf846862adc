#include "host/base/front_end.h"

#include "host/base/resource_text.h"

namespace {

void NoText(const char*) {}
void NoTitle(int, const char*, int) {}
void NoInput(int) {}
HWND NoWindow() { return nullptr; }
WindowSize NoSize() { return {0, 0}; }
void NoTrackSize(WindowSize) {}
void NoRestore() {}
void NoLock(int) {}
int NoRefit() { return 0; }
int NoAnswer(const char*, const char*) { return IDCANCEL; }
void NoHold(int) {}

const FrontEnd windowlessFrontEnd = {
    NoText, NoTitle, NoInput, NoWindow, NoWindow, NoSize, NoTrackSize, NoRestore, NoLock, NoRefit, NoAnswer, NoHold,
};

const FrontEnd* frontEnd = &windowlessFrontEnd;

}  // namespace

void SetFrontEnd(const FrontEnd* replacement) { frontEnd = replacement != nullptr ? replacement : &windowlessFrontEnd; }

const FrontEnd& CurrentFrontEnd() { return *frontEnd; }

void ShowStatusText(const char* text) { frontEnd->setStatusText(text); }

void ShowStatusResText(UINT id)
{
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    frontEnd->setStatusText(text);
}
