#include "host/services/console.h"

#include <cstdarg>

#include "host/resources/resource.h"
#include "host/services/file_helpers.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"

int KALVOS_CALL WriteConsole(int mode, const char* text)
{
    return BaseWriteEditText(&baseLibrary, mainWindow, IDC_CONSOLE, mode, text);
}

int KALVOS_CALL WriteConsoleFormatted(int mode, const char* format, ...)
{
    char text[limitedTextSize];
    va_list arguments;
    va_start(arguments, format);
    // Cut at the buffer's 259 characters rather than run past it.
    FormatLimitedText(text, format, arguments);
    va_end(arguments);
    return WriteConsole(mode, text);
}

HWND KALVOS_CALL GetConsoleControl() { return GetDlgItem(mainWindow, IDC_CONSOLE); }

void ClearConsoleText() { SetDlgItemTextA(mainWindow, IDC_CONSOLE, ""); }
