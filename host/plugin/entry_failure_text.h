// The texts of the two failures of a call into a plug-in that raise no
// exception: a call that does not return, and a __stdcall entry point.
// Portable: the formats come from the string table through the caller.
#pragma once
#include <cstdint>
#include <string>

struct HangFormats {
    std::string running;   // %s DLL, %s entry point, %d seconds
    std::string command;   // %s command line
    std::string where;     // %s module+offset
    std::string noModule;  // %08lX address
    std::string question;  // %d seconds more
    std::string place;     // %s DLL, %s entry point, %d seconds
    std::string locks;     // what abandoning may leave behind
};

struct HangFacts {
    std::string dll;          // file name
    std::string entry;        // entry point
    const char* commandLine;  // null when the call is no command
    int seconds;              // how long it has run
    std::string module;       // "" when the address lies in no module
    std::uint32_t offset;     // from the module's base
    std::uint32_t address;    // of the instruction the call's thread is at
};

// The watch's box: how long the call has run, its command line, where its
// thread is, a blank line, and what Yes and No do.
std::string ComposeHangQuestion(const HangFormats& formats, const HangFacts& facts, int moreSeconds);

// The lines of a call that was abandoned, for the fault box and the report:
// how long it ran, its command line, where its thread was, and the locks.
std::string ComposeHangFacts(const HangFormats& formats, const HangFacts& facts);

struct StdcallFormats {
    std::string place;    // %s DLL, %s entry point, %d bytes
    std::string command;  // %s command line
    std::string fix;
};

// The lines of an entry point that took bytes of its arguments off the stack.
std::string ComposeStdcallFacts(const StdcallFormats& formats, const std::string& dll, const std::string& entry,
                                const char* commandLine, int bytes);
