/*
 * Keeps the table through which the lower layers reach the front end, and a default table that
 * mostly does nothing or returns a fixed answer, though its boxes are real message boxes.
 * SetFrontEnd swaps the pointer, and each later call goes to the new table. The helpers below
 * prepare a text, from a format, the string table or their arguments, and then call one slot;
 * those for boxes also write to the session log.
 */
#include "host/base/front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/base/resource_text.h"
#include "host/base/session_log.h"

void NoStatusText(const char*) {}
void NoTitleChange(int, const char*, int) {}
void NoInputChange(int) {}
void NoSessionChange(int) {}
int NoConsoleWrite(int, const char*) { return 0; }
void NoConsoleClear() {}
void NoViewChange(int) {}
int NoOutputToRefresh(const RECT*) { return 0; }
int OutputRefreshed(const RECT*) { return 1; }
int NoOutputToLock(int, int) { return 0; }
int AnyCanvasSize(int width, int height) { return width > 0 && height > 0 ? 1 : 0; }
void NoOutputUnlock() {}
int OwnerlessBox(const char* text, const char* caption, UINT type) { return MessageBoxA(nullptr, text, caption, type); }
int CancelPause(const char*, const char*) { return IDCANCEL; }
void NoStatusHold(int) {}
void NoRunEnd() {}
void NoReply(const char*) {}
void NoCommandEnd() {}
void NoFaultFollowUp() {}
void NoNumberedStatusText(const char*, int) {}
void NoNumberedReply(const char*, int, const char*) {}

namespace {

// The slots for runtime text and call notices keep their null defaults, which the inline callers
// test for. The numbered slots are filled, so those callers never fall back to formatting a text
// here.
const FrontEnd windowlessFrontEnd = {
    .setStatusText = NoStatusText,
    .updateTitle = NoTitleChange,
    .enableInput = NoInputChange,
    .pluginSession = NoSessionChange,
    .writeConsole = NoConsoleWrite,
    .clearConsole = NoConsoleClear,
    .showCanvas = NoViewChange,
    .refreshOutput = NoOutputToRefresh,
    .lockOutputSize = NoOutputToLock,
    .unlockOutputSize = NoOutputUnlock,
    .showBox = OwnerlessBox,
    .askPause = CancelPause,
    .holdStatusText = NoStatusHold,
    .runEnded = NoRunEnd,
    .showReply = NoReply,
    .commandEnded = NoCommandEnd,
    .showOwnedBox = OwnerlessBox,
    .pluginFaulted = NoFaultFollowUp,
    .setNumberedStatusText = NoNumberedStatusText,
    .showNumberedReply = NoNumberedReply,
};

}  // namespace

const FrontEnd* currentFrontEnd = &windowlessFrontEnd;

// Only the pointer is stored, so the table must live for as long as it is current.
void SetFrontEnd(const FrontEnd* replacement)
{
    currentFrontEnd = replacement != nullptr ? replacement : &windowlessFrontEnd;
}

void ShowFormattedStatusText(const char* format, int number)
{
    // A text that would be longer is cut by snprintf, never written past the end.
    char text[kTextSize + 16];
    std::snprintf(text, sizeof text, format, number);
    currentFrontEnd->setStatusText(text);
}

void ShowFormattedReply(const char* prefixFormat, int number, const char* reply)
{
    char prefix[32];
    const int prefixLength = std::snprintf(prefix, sizeof prefix, prefixFormat, number);
    // snprintf returns the length the whole prefix needs, so 32 or more means it was cut. The
    // reply is then dropped, and below this point prefixLength is a valid offset.
    if (prefixLength < 0 || prefixLength >= static_cast<int>(sizeof prefix))
        return;
    // With "d%d: " and 12 the prefix takes 5 characters, so the reply "ok" needs 5 + 2 + 1 = 8
    // bytes.
    const size_t size = prefixLength + std::strlen(reply) + 1;
    // Only a long reply needs a block of its own.
    char shortText[2 * kTextSize];
    char* text = size <= sizeof shortText ? shortText : static_cast<char*>(std::malloc(size));
    if (text == nullptr)
        return;
    std::memcpy(text, prefix, prefixLength);
    // The count includes the reply's NUL, which ends the joined text.
    std::memcpy(text + prefixLength, reply, size - prefixLength);
    // The text is gone once this function returns, so the slot must copy what it wants to keep.
    currentFrontEnd->showReply(text);
    if (text != shortText)
        std::free(text);
}

int ShowFrontEndBox(const char* text, const char* caption, UINT type)
{
    // Logged first, because the call below returns only when the box has been answered.
    LogBox(caption, text);
    return currentFrontEnd->showBox(text, caption, type);
}

int ShowOwnedFrontEndBox(const char* text, const char* caption, UINT type)
{
    LogBox(caption, text);
    return currentFrontEnd->showOwnedBox(text, caption, type);
}

int AskFrontEndPause(const char* text, const char* caption)
{
    LogBox(caption, text);
    return currentFrontEnd->askPause(text, caption);
}

void ShowStatusResText(UINT id)
{
    // Starts empty so that the slot gets a valid text even if the load writes nothing.
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    currentFrontEnd->setStatusText(text);
}

int ShowResBox(UINT captionId, UINT textId, UINT type)
{
    char caption[kTextSize] = "";
    char text[kTextSize] = "";
    LoadResText(AppInstance(), captionId, caption, kTextSize);
    LoadResText(AppInstance(), textId, text, kTextSize);
    // Goes through ShowFrontEndBox so that this box is logged too.
    return ShowFrontEndBox(text, caption, type);
}
