/*
 * Normalises line ends and applies a write to the record, handing back the text to print.
 */
#include "runner/console_record.h"

namespace {

constexpr int kReplace = 0;
constexpr int kAppendLine = 1;

// One line end at the close, as a console line has.
std::string AsLines(const char* text)
{
    std::string lines = PlainLineEnds(text);
    if (lines.empty() || lines.back() != '\n')
        lines += '\n';
    return lines;
}

}  // namespace

std::string PlainLineEnds(const char* text)
{
    std::string lines;
    // "a\r\nb\rc" gives "a\nb\nc": a '\r' before '\n' is dropped, since the '\n' itself follows.
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (*c != '\r')
            lines += *c;
        else if (c[1] != '\n')
            lines += '\n';
    }
    return lines;
}

bool ApplyConsoleWrite(ConsoleRecord* record, int mode, const char* text, std::string* printed)
{
    if (text == nullptr || (mode != kReplace && mode != kAppendLine))
        return false;
    *printed = AsLines(text);
    // An empty text in replace mode empties the record and prints nothing; appended, it adds a
    // blank line.
    if (mode == kReplace)
        record->text = *text == '\0' ? std::string() : *printed;
    else
        record->text += *printed;
    if (mode == kReplace && *text == '\0')
        printed->clear();
    return true;
}
