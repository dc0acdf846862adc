#include "host/services/console.h"

#include <cstdarg>
#include <new>

#include "host/base/front_end.h"
#include "host/resources/resource.h"
#include "host/services/file_helpers.h"
#include "host/services/runtime_text.h"

// More text than memory holds is refused, not fatal: the plug-in's call
// goes on, the console keeps what it had, and the user is told once a load.
static bool memoryShortTold;

void TellConsoleMemoryShort()
{
    if (memoryShortTold)
        return;
    memoryShortTold = true;
    ShowResBox(IDS_ERROR_CAPTION, IDS_CONSOLE_NO_MEMORY, MB_OK | MB_ICONERROR);
}

int KALVOS_CALL WriteConsole(int mode, const char* text)
{
    try {
        // What the plug-in printed before comes before.
        TakeRuntimeText();
        return FrontEndWriteConsole(mode, text);
    } catch (const std::bad_alloc&) {
        TellConsoleMemoryShort();
        return 0;
    }
}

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

void ClearConsoleText()
{
    memoryShortTold = false;
    FrontEndClearConsole();
}
