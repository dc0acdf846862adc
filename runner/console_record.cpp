#include "runner/console_record.h"

namespace {

constexpr int kReplace = 0;
constexpr int kAppendLine = 1;

// The edit control's line ends ("\r\n") as plain '\n', one line end at the close.
std::string AsLines(const char* text)
{
    std::string lines;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\r' && c[1] == '\n')
            continue;
        lines += *c == '\r' ? '\n' : *c;
    }
    if (lines.empty() || lines.back() != '\n')
        lines += '\n';
    return lines;
}

}  // namespace

bool ApplyConsoleWrite(ConsoleRecord* record, int mode, const char* text, std::string* printed)
{
    if (text == nullptr || (mode != kReplace && mode != kAppendLine))
        return false;
    *printed = AsLines(text);
    if (mode == kReplace)
        record->text = *text == '\0' ? std::string() : *printed;
    else
        record->text += *printed;
    if (mode == kReplace && *text == '\0')
        printed->clear();
    return true;
}
