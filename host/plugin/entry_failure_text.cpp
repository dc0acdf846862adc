#include "host/plugin/entry_failure_text.h"

#include "host/plugin/fault_text.h"

namespace {

const char* const kLineEnd = "\r\n";

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

// The command line, when there is one, and where the thread is.
std::string CommandAndPlace(const HangFormats& formats, const HangFacts& facts)
{
    std::string text;
    if (facts.commandLine != nullptr)
        text += kLineEnd + FormatText(formats.command.c_str(), facts.commandLine);
    return text + kLineEnd
           + FormatAddressLine(formats.where, formats.noModule, facts.module, facts.offset, facts.address);
}

}  // namespace

std::string ComposeHangQuestion(const HangFormats& formats, const HangFacts& facts, int moreSeconds)
{
    std::string text = FormatText(formats.running.c_str(), facts.dll.c_str(), facts.entry.c_str(), facts.seconds);
    text += CommandAndPlace(formats, facts);
    return text + kLineEnd + kLineEnd + FormatText(formats.question.c_str(), moreSeconds);
}

std::string ComposeHangFacts(const HangFormats& formats, const HangFacts& facts)
{
    std::string text = FormatText(formats.place.c_str(), facts.dll.c_str(), facts.entry.c_str(), facts.seconds);
    return text + CommandAndPlace(formats, facts) + kLineEnd + formats.locks;
}

std::string ComposeStdcallFacts(const StdcallFormats& formats, const std::string& dll, const std::string& entry,
                                const char* commandLine, int bytes)
{
    std::string text = FormatText(formats.place.c_str(), dll.c_str(), entry.c_str(), bytes);
    if (commandLine != nullptr)
        text += kLineEnd + FormatText(formats.command.c_str(), commandLine);
    return text + kLineEnd + formats.fix;
}

#pragma GCC diagnostic pop
