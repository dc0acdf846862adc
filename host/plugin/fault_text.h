// The texts that name a plug-in's fault: the exception's name, the place as
// module+offset, the box text and the crash report. Portable: the formats
// come from the string table through the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/base/text_helpers.h"

// A known exception code: the name the host's texts give it (a string id;
// 0 for a code the guard does not contain) and how a report in running
// text tells of it ("an access violation").
struct FaultKind {
    std::uint32_t code;
    unsigned nameId;
    const char* told;
};
// The row of code; null for a code no program here names.
const FaultKind* FindFaultKind(std::uint32_t code);

// String id of the exception's name; 0 for a code that the guard does not contain.
unsigned FaultNameId(std::uint32_t code);
// "an access violation"; "" for a code no program here names.
std::string ToldFaultName(std::uint32_t code);

// "acc_crash.dll+0x1052", the form addr2line is given (offset from the image
// base); false when it does not fit.
bool FormatModuleOffset(char* out, std::size_t size, const char* module, std::uint32_t offset);

// "Address: acc_crash.dll+0x1052" by inModule (%s module+offset), or by
// noModule (%08lX address) where the address lies in no module.
std::string FormatAddressLine(const std::string& inModule, const std::string& noModule, const std::string& module,
                              std::uint32_t offset, std::uint32_t address);

// The string table's formats, each with the printf conversions named.
struct FaultFormats {
    std::string place;      // %s DLL, %s entry point
    std::string command;    // %s command line
    std::string exception;  // %s name, %08lX code
    std::string address;    // %s module+offset
    std::string noModule;   // %08lX address
    std::string after;      // what the host did
    std::string report;     // %s crash report path
    std::string noReport;   // %s crash report path
    std::string wayOutPlace;   // %s DLL, %s entry point: it would have ended the process
    std::string wayOut;        // %s what it did
    std::string runtimeLines;  // heading of the runtime's last lines
};

struct FaultFacts {
    std::string dll;          // file name
    std::string entry;        // entry point, or "DllMain"
    const char* commandLine;  // null when the call was no command
    std::string name;         // of the exception
    std::uint32_t code;
    std::string module;    // "" when the address lies in no module
    std::uint32_t offset;  // from the module's base
    std::uint32_t address;
    std::string wayOut;                     // what it did, for a way out; "" for an exception
    std::vector<std::string> runtimeLines;  // the last lines its runtime wrote, oldest first
    std::string frames;                     // what it did to the guard's frames, "" when nothing
};

// The exception's lines: its name and code, and its address.
std::string ComposeExceptionLines(const FaultFormats& formats, const FaultFacts& facts);

// The lines that name the fault: place, command line, what it did to the
// guard's frames, exception (or what the plug-in did to end the process),
// address, and the runtime's last lines.
std::string ComposeFaultFacts(const FaultFormats& formats, const FaultFacts& facts);

// The box: the facts, a blank line, what the host did and where the report is.
std::string ComposeFaultBox(const FaultFormats& formats, const std::string& factsText, const std::string& after,
                            const std::string& reportPath, bool reportWritten);

// The crash report: heading line, blank line, the facts, and the lines sent
// since the load under their heading, one a line. Lines end in CR LF.
std::string ComposeCrashReport(const std::string& heading, const std::string& factsText,
                               const std::string& linesHeading, const std::vector<std::string>& lines);

