// The confirmation box that SendCommand shows after a command while it is
// armed. The strings are the plug-in's: the host only borrows the pointers.
#pragma once
#include "sdk/kalvos_plugin.h"

struct PauseBoxState {
    int armed;
    const char* match;    // null: shown after every command
    const char* caption;  // null: the reply is the caption
    const char* text;     // null: the host's own explanation
};

void KALVOS_CALL SetPauseBox(const char* match, const char* caption, const char* text);  // slot 41
void KALVOS_CALL ClearPauseBox();                                                        // slot 42
int KALVOS_CALL IsPauseBoxSet();                                                         // slot 43
const char* KALVOS_CALL GetPauseBoxMatch();                                              // slot 44
const char* KALVOS_CALL GetPauseBoxCaption();                                            // slot 45
const char* KALVOS_CALL GetPauseBoxText();                                               // slot 46

// Set by the plug-in through its slots; read after every command, so the
// state is a variable and the calls below cost nothing while it is unarmed.
extern PauseBoxState pauseBox;

// Copies the texts the plug-in's pointers hold into the host's own: called
// inside the plug-in's guarded call, so a bad pointer is the plug-in's fault.
void TakeArmedPauseBoxTexts();
inline void TakePauseBoxTexts()
{
    if (pauseBox.armed)
        TakeArmedPauseBoxTexts();
}

// Unload: disarmed, and the borrowed strings forgotten.
void ForgetPauseBox();

// After a command with its reply: 1 goes on, 0 stops the script. While armed
// (and, with a match text, when the reply contains it) the box asks; Yes keeps
// it armed, No disarms it and goes on, anything else disarms it and stops.
// It reads the texts that TakePauseBoxTexts copied, and reply, the host's
// copy of the plug-in's reply.
int AskArmedPauseBox(const char* reply);
inline int AskPauseBox(const char* reply) { return pauseBox.armed ? AskArmedPauseBox(reply) : 1; }
