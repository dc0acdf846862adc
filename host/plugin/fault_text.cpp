/*
 * Turns an exception code and the facts of a fault into the text of a message box or a crash
 * report. A constant table gives each known code its string id and its wording for running text.
 * The composers build on one another: the address line goes into the exception's lines, those into
 * the facts, and the caller hands the finished facts text to the box or the report. Nothing here
 * keeps state between calls; the formats come in as arguments, and their conversions must match
 * the arguments passed here in type and order.
 */
#include "host/plugin/fault_text.h"

#include <cstdarg>
#include <cstdio>

#include "host/resources/resource.h"

namespace {

// Every exception code a program here names. nameId 0: the guard does not
// contain it (it ends the process, or is a way out's own).
constexpr FaultKind faultKinds[] = {
    {0xC0000005, IDS_FAULT_ACCESS, "an access violation"},
    {0xC0000094, IDS_FAULT_INT_DIVIDE, "an integer division by zero"},
    {0xC0000095, IDS_FAULT_INT_OVERFLOW, "an integer overflow"},
    {0xC000001D, IDS_FAULT_ILLEGAL, "an illegal instruction"},
    {0xC0000096, IDS_FAULT_PRIVILEGED, "a privileged instruction"},
    {0xC00000FD, IDS_FAULT_STACK, "a stack overflow"},
    {0x80000003, IDS_FAULT_BREAKPOINT, "a breakpoint"},
    {0xC000008E, IDS_FAULT_FLOAT_DIVIDE, "a floating-point division by zero"},
    {0xC0000091, IDS_FAULT_FLOAT_OVERFLOW, "a floating-point overflow"},
    {0xC0000093, IDS_FAULT_FLOAT_UNDERFLOW, "a floating-point underflow"},
    {0xC000008F, IDS_FAULT_FLOAT_INEXACT, "an inexact floating-point result"},
    {0xC0000090, IDS_FAULT_FLOAT_INVALID, "an invalid floating-point operation"},
    {0xC000008D, IDS_FAULT_FLOAT_DENORMAL, "a denormal floating-point operand"},
    {0xC0000092, IDS_FAULT_FLOAT_STACK, "a floating-point stack check"},
    {0xC00002B4, IDS_FAULT_FLOAT_MULTIPLE, "multiple floating-point faults"},
    {0xC00002B5, IDS_FAULT_FLOAT_MULTIPLE, "multiple floating-point traps"},
    {0xC000008C, IDS_FAULT_BOUNDS, "an array bounds check"},
    {0x80000002, IDS_FAULT_MISALIGNED, "a data misalignment"},
    {0xC0000006, IDS_FAULT_IN_PAGE, "an in-page error"},
    {0x80000004, IDS_FAULT_SINGLE_STEP, "a single step"},
    {0xE04B5301, IDS_FAULT_RETURN_OVERWRITTEN, "a return over an overwritten stack"},
    {0xC0000409, 0, "a stack buffer overrun"},
    {0xC0000374, 0, "a corrupted heap"},
    {0xE06D7363, 0, "a C++ exception (Visual C++)"},
    {0x20474343, 0, "a C++ exception (GCC)"},
};

// Put between lines, not after the last, so that composed pieces join without stray blank lines;
// only the crash report ends each of its lines with it.
const char* const kLineEnd = "\r\n";

}  // namespace

// Searches the table from the top. The row returned is static, so the pointer stays valid and the
// caller must not free it.
const FaultKind* FindFaultKind(std::uint32_t code)
{
    for (const FaultKind& kind : faultKinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

// Gives 0 both for a code missing from the table and for a row whose id is 0, such as 0xC0000374;
// ToldFaultName tells the two apart.
unsigned FaultNameId(std::uint32_t code)
{
    const FaultKind* kind = FindFaultKind(code);
    return kind != nullptr ? kind->nameId : 0;
}

std::string ToldFaultName(std::uint32_t code)
{
    const FaultKind* kind = FindFaultKind(code);
    // A std::string must not be built from a null pointer, so a missing row becomes "".
    return kind != nullptr ? kind->told : "";
}

bool FormatModuleOffset(char* out, std::size_t size, const char* module, std::uint32_t offset)
{
    int length = snprintf(out, size, "%s+0x%lX", module, static_cast<unsigned long>(offset));
    // snprintf returns the length the whole text needs without its terminator, hence the strict
    // comparison: "acc_crash.dll+0x1052" is 20 characters and needs a size of 21. On false, out
    // may hold a cut-off text.
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

std::string FormatAddressLine(const std::string& inModule, const std::string& noModule, const std::string& module,
                              std::uint32_t offset, std::uint32_t address)
{
    char place[600];
    // A module name too long for place also falls through to the plain address, so a truncated
    // offset is never shown.
    if (!module.empty() && FormatModuleOffset(place, sizeof place, module.c_str(), offset))
        return FormatText(inModule.c_str(), place);
    return FormatText(noModule.c_str(), static_cast<unsigned long>(address));
}

std::string ComposeExceptionLines(const FaultFormats& formats, const FaultFacts& facts)
{
    // An empty wayOut marks an exception; otherwise name and code are left out of the text.
    std::string text = facts.wayOut.empty() ? FormatText(formats.exception.c_str(), facts.name.c_str(),
                                                         static_cast<unsigned long>(facts.code))
                                            : FormatText(formats.wayOut.c_str(), facts.wayOut.c_str());
    return text + kLineEnd
           + FormatAddressLine(formats.address, formats.noModule, facts.module, facts.offset, facts.address);
}

std::string ComposeFaultFacts(const FaultFormats& formats, const FaultFacts& facts)
{
    const std::string& place = facts.wayOut.empty() ? formats.place : formats.wayOutPlace;
    std::string text = FormatText(place.c_str(), facts.dll.c_str(), facts.entry.c_str());
    // Null drops the line, while an empty command line still gets one.
    if (facts.commandLine != nullptr)
        text += kLineEnd + FormatText(formats.command.c_str(), facts.commandLine);
    if (!facts.frames.empty())
        text += kLineEnd + facts.frames;
    text += kLineEnd + ComposeExceptionLines(formats, facts);
    if (!facts.runtimeLines.empty()) {
        text += kLineEnd + formats.runtimeLines;
        // The parentheses make the indent join the std::string first; kLineEnd + "  " would add
        // two pointers and not compile.
        for (const std::string& line : facts.runtimeLines)
            text += kLineEnd + ("  " + line);
    }
    return text;
}

std::string ComposeFaultBox(const FaultFormats& formats, const std::string& factsText, const std::string& after,
                            const std::string& reportPath, bool reportWritten)
{
    std::string text = factsText + kLineEnd + kLineEnd + after + kLineEnd;
    // Both formats receive the path, so noReport has to accept it as well.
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
