/*
 * Forwards console writes and clearing to the front end that is current at each call, with
 * formatted text going through WriteConsole like plain text; the control handle is only stored
 * here and handed back.
 */
#include "host/services/console.h"

#include <cstdarg>

#include "host/base/front_end.h"
#include "host/services/file_helpers.h"

int KALVOS_CALL WriteConsole(int mode, const char* text) { return CurrentFrontEnd().writeConsole(mode, text); }

int KALVOS_CALL WriteConsoleFormatted(int mode, const char* format, ...)
{
    if (format == nullptr)
        return 0;
    char text[kTextSize];
    va_list arguments;
    va_start(arguments, format);
    // Cut at the buffer's 259 characters rather than run past it.
    FormatLimitedText(text, format, arguments);
    va_end(arguments);
    return WriteConsole(mode, text);
}

// Static storage starts zeroed, so this reads null until SetConsoleControl is called.
static HWND consoleControl;

void SetConsoleControl(HWND control) { consoleControl = control; }

HWND KALVOS_CALL GetConsoleControl() { return consoleControl; }

void ClearConsoleText() { CurrentFrontEnd().clearConsole(); }
