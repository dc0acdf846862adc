#include "host/plugin/fault_text.h"

#include <cstdarg>
#include <cstdio>

#include "host/resources/resource.h"

namespace {

struct FaultName {
    std::uint32_t code;
    unsigned nameId;
};

constexpr FaultName faultNames[] = {
    {0xC0000005, IDS_FAULT_ACCESS},         {0xC0000094, IDS_FAULT_INT_DIVIDE},
    {0xC0000095, IDS_FAULT_INT_OVERFLOW},   {0xC000001D, IDS_FAULT_ILLEGAL},
    {0xC0000096, IDS_FAULT_PRIVILEGED},     {0xC00000FD, IDS_FAULT_STACK},
    {0x80000003, IDS_FAULT_BREAKPOINT},     {0xC000008E, IDS_FAULT_FLOAT_DIVIDE},
    {0xC0000091, IDS_FAULT_FLOAT_OVERFLOW}, {0xC0000093, IDS_FAULT_FLOAT_UNDERFLOW},
    {0xC000008F, IDS_FAULT_FLOAT_INEXACT},  {0xC0000090, IDS_FAULT_FLOAT_INVALID},
    {0xC000008D, IDS_FAULT_FLOAT_DENORMAL}, {0xC0000092, IDS_FAULT_FLOAT_STACK},
    {0xC00002B4, IDS_FAULT_FLOAT_MULTIPLE}, {0xC00002B5, IDS_FAULT_FLOAT_MULTIPLE},
    {0xC000008C, IDS_FAULT_BOUNDS},         {0x80000002, IDS_FAULT_MISALIGNED},
    {0xC0000006, IDS_FAULT_IN_PAGE},        {0x80000004, IDS_FAULT_SINGLE_STEP},
    {0xE04B5301, IDS_FAULT_RETURN_OVERWRITTEN},
};

const char* const kLineEnd = "\r\n";

}  // namespace

unsigned FaultNameId(std::uint32_t code)
{
    for (const FaultName& name : faultNames) {
        if (name.code == code)
            return name.nameId;
    }
    return 0;
}

bool FormatModuleOffset(char* out, std::size_t size, const char* module, std::uint32_t offset)
{
    int length = snprintf(out, size, "%s+0x%lX", module, static_cast<unsigned long>(offset));
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

std::string ComposeExceptionLines(const FaultFormats& formats, const FaultFacts& facts)
{
    std::string text = facts.wayOut.empty() ? FormatText(formats.exception.c_str(), facts.name.c_str(),
                                                         static_cast<unsigned long>(facts.code))
                                            : FormatText(formats.wayOut.c_str(), facts.wayOut.c_str());
    text += kLineEnd;
    char place[600];
    if (!facts.module.empty() && FormatModuleOffset(place, sizeof place, facts.module.c_str(), facts.offset))
        text += FormatText(formats.address.c_str(), place);
    else
        text += FormatText(formats.noModule.c_str(), static_cast<unsigned long>(facts.address));
    return text;
}

std::string ComposeFaultFacts(const FaultFormats& formats, const FaultFacts& facts)
{
    const std::string& place = facts.wayOut.empty() ? formats.place : formats.wayOutPlace;
    std::string text = FormatText(place.c_str(), facts.dll.c_str(), facts.entry.c_str());
    if (facts.commandLine != nullptr)
        text += kLineEnd + FormatText(formats.command.c_str(), facts.commandLine);
    if (!facts.frames.empty())
        text += kLineEnd + facts.frames;
    text += kLineEnd + ComposeExceptionLines(formats, facts);
    if (!facts.runtimeLines.empty()) {
        text += kLineEnd + formats.runtimeLines;
        for (const std::string& line : facts.runtimeLines)
            text += kLineEnd + ("  " + line);
    }
    return text;
}

std::string ComposeFaultBox(const FaultFormats& formats, const std::string& factsText, const std::string& after,
                            const std::string& reportPath, bool reportWritten)
{
    std::string text = factsText + kLineEnd + kLineEnd + after + kLineEnd;
    text += FormatText((reportWritten ? formats.report : formats.noReport).c_str(), reportPath.c_str());
    return text;
}

#pragma GCC diagnostic pop

std::string ComposeCrashReport(const std::string& heading, const std::string& factsText,
                               const std::string& linesHeading, const std::vector<std::string>& lines)
{
    std::string text = heading + kLineEnd + kLineEnd + factsText + kLineEnd + kLineEnd + linesHeading + kLineEnd;
    for (const std::string& line : lines)
        text += line + kLineEnd;
    return text;
}
