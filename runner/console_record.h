// The console's text as a plug-in writes it, kept by a front end without an
// edit control, and what each write prints.
#pragma once

#include <string>

struct ConsoleRecord {
    std::string text;  // lines end in '\n'
};

// The edit control's and the string table's line ends ("\r\n", a lone
// '\r') as a console's '\n'; null is the empty text.
std::string PlainLineEnds(const char* text);

// Applies one write with the base library's modes (0 replaces the whole
// text, 1 appends a line). *printed gets what a console shows of it: the new
// text, ending in a line end. False, with nothing changed, for another mode
// or a null text, as the base library's writer refuses them.
bool ApplyConsoleWrite(ConsoleRecord* record, int mode, const char* text, std::string* printed);
