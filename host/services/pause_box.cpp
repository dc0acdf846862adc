#include "host/services/pause_box.h"

PauseBoxState pauseBox = {0, nullptr, nullptr, nullptr};

void KALVOS_CALL SetPauseBox(const char* match, const char* caption, const char* text)
{
    pauseBox = PauseBoxState{1, match, caption, text};
}

// The pointers stay, so the getters still answer after disarming.
void KALVOS_CALL ClearPauseBox() { pauseBox.armed = 0; }

int KALVOS_CALL IsPauseBoxSet() { return pauseBox.armed; }

const char* KALVOS_CALL GetPauseBoxMatch() { return pauseBox.match; }

const char* KALVOS_CALL GetPauseBoxCaption() { return pauseBox.caption; }

const char* KALVOS_CALL GetPauseBoxText() { return pauseBox.text; }
