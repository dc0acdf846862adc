#include "host/base/front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/base/resource_text.h"
#include "host/base/session_log.h"

namespace {

void NoText(const char*) {}
void NoTitle(int, const char*, int) {}
void NoInput(int) {}
void NoSession(int) {}
int NoConsole(int, const char*) { return 0; }
void NoClear() {}
void NoSwap(int) {}
int NoRefresh(const RECT*) { return 0; }
int NoLock(int, int) { return 0; }
void NoUnlock() {}
// A box needs no owner window, so even without a front end the user sees it.
int OwnerlessBox(const char* text, const char* caption, UINT type) { return MessageBoxA(nullptr, text, caption, type); }
int NoAnswer(const char*, const char*) { return IDCANCEL; }
void NoHold(int) {}
void NoRunEnded() {}
void NoCommandEnded() {}
void NoFault() {}

const FrontEnd windowlessFrontEnd = {
    NoText, NoTitle,  NoInput,      NoSession, NoConsole, NoClear,    NoSwap, NoRefresh,
    NoLock, NoUnlock, OwnerlessBox, NoAnswer,  NoHold,    NoRunEnded, NoText, NoCommandEnded,
    OwnerlessBox, NoFault,
};

const FrontEnd* frontEnd = &windowlessFrontEnd;

}  // namespace

int AnyCanvasSize(int width, int height) { return width > 0 && height > 0 ? 1 : 0; }

void SetFrontEnd(const FrontEnd* replacement) { frontEnd = replacement != nullptr ? replacement : &windowlessFrontEnd; }

const FrontEnd& CurrentFrontEnd() { return *frontEnd; }

void ShowStatusText(const char* text) { frontEnd->setStatusText(text); }

void ShowNumberedStatusText(const char* format, int number)
{
    if (frontEnd->setNumberedStatusText != nullptr) {
        frontEnd->setNumberedStatusText(format, number);
        return;
    }
    char text[kTextSize + 16];
    std::snprintf(text, sizeof text, format, number);
    frontEnd->setStatusText(text);
}

void ShowNumberedReply(const char* prefixFormat, int number, const char* reply)
{
    if (frontEnd->showNumberedReply != nullptr) {
        frontEnd->showNumberedReply(prefixFormat, number, reply);
        return;
    }
    char prefix[32];
    const int prefixLength = std::snprintf(prefix, sizeof prefix, prefixFormat, number);
    if (prefixLength < 0 || prefixLength >= static_cast<int>(sizeof prefix))
        return;
    const size_t size = prefixLength + std::strlen(reply) + 1;
    // Only a long reply needs a block of its own.
    char shortText[2 * kTextSize];
    char* text = size <= sizeof shortText ? shortText : static_cast<char*>(std::malloc(size));
    if (text == nullptr)
        return;
    std::memcpy(text, prefix, prefixLength);
    std::memcpy(text + prefixLength, reply, size - prefixLength);
    frontEnd->showReply(text);
    if (text != shortText)
        std::free(text);
}

int ShowFrontEndBox(const char* text, const char* caption, UINT type)
{
    LogBox(caption, text);
    return frontEnd->showBox(text, caption, type);
}

int ShowOwnedFrontEndBox(const char* text, const char* caption, UINT type)
{
    LogBox(caption, text);
    return frontEnd->showOwnedBox(text, caption, type);
}

int AskFrontEndPause(const char* text, const char* caption)
{
    LogBox(caption, text);
    return frontEnd->askPause(text, caption);
}

void ShowStatusResText(UINT id)
{
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    frontEnd->setStatusText(text);
}

int ShowResBox(UINT captionId, UINT textId, UINT type)
{
    char caption[kTextSize] = "";
    char text[kTextSize] = "";
    LoadResText(AppInstance(), captionId, caption, kTextSize);
    LoadResText(AppInstance(), textId, text, kTextSize);
    return ShowFrontEndBox(text, caption, type);
}
