#include "host/services/pause_box.h"

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/resources/resource.h"

#include <string>

PauseBoxState pauseBox = {0, nullptr, nullptr, nullptr};

// What the pointers held after the latest command, taken under the guard.
struct PauseBoxTexts {
    std::string match, caption, text;
};
static PauseBoxTexts taken;

void TakeArmedPauseBoxTexts()
{
    taken.match.assign(pauseBox.match != nullptr ? pauseBox.match : "");
    taken.caption.assign(pauseBox.caption != nullptr ? pauseBox.caption : "");
    taken.text.assign(pauseBox.text != nullptr ? pauseBox.text : "");
}

void KALVOS_CALL SetPauseBox(const char* match, const char* caption, const char* text)
{
    pauseBox = PauseBoxState{1, match, caption, text};
}

// The pointers stay, so the getters still answer after disarming.
void KALVOS_CALL ClearPauseBox() { pauseBox.armed = 0; }

// The strings live in the plug-in that set them: after its unload the next
// plug-in must not be handed pointers into the freed library.
void ForgetPauseBox()
{
    pauseBox = PauseBoxState{0, nullptr, nullptr, nullptr};
    taken = {};
}

int KALVOS_CALL IsPauseBoxSet() { return pauseBox.armed; }

const char* KALVOS_CALL GetPauseBoxMatch() { return pauseBox.match; }

const char* KALVOS_CALL GetPauseBoxCaption() { return pauseBox.caption; }

const char* KALVOS_CALL GetPauseBoxText() { return pauseBox.text; }

int AskArmedPauseBox(const char* reply)
{
    if (pauseBox.match != nullptr && (reply == nullptr || !ContainsText(reply, taken.match.c_str())))
        return 1;
    char defaultText[kTextSize] = "";
    const char* text = taken.text.c_str();
    if (pauseBox.text == nullptr)
        text = LoadResText(AppInstance(), IDS_PAUSE_TEXT, defaultText, kTextSize);
    const char* caption = pauseBox.caption != nullptr ? taken.caption.c_str() : reply;
    int answer = AskFrontEndPause(text, caption);
    if (answer == IDYES)
        return 1;
    pauseBox.armed = 0;
    return answer == IDNO ? 1 : 0;
}
