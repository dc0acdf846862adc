// The faults outside the frame around a call that fx_fault.dll can make, and
// the first lines of the box each one brings: shared by the in-process tests
// and those of the real program.
#pragma once
#include <string>

struct OutsideFrameCase {
    const char* kind;       // the word after "fault"
    const char* place;      // where the box says it faulted
    bool command;           // the box names the command line
    const char* frames;     // the line on the guard's frames, "" when none
    const char* exception;  // name and code
    const char* address;    // up to the module's offset
    const char* after;      // what the host did
};

inline constexpr const char* kCallAfter =
    "The call was abandoned and the plug-in is no longer called. Reload loads it again.";
inline constexpr const char* kThreadAfter =
    "That thread was ended and the plug-in is no longer called. Reload loads it again.";

inline constexpr const char* kInCommand = "in KalvosH_Command.";
inline constexpr const char* kOnThread = "on a thread of its own.";
inline constexpr const char* kBroken = "Its exception-frame chain (fs:[0]) was broken.\r\n";
inline constexpr const char* kOverwritten = "It overwrote the stack above the call.\r\n";
inline constexpr const char* kAccess = "access violation (0xC0000005)";
inline constexpr const char* kInPlugin = "fx_fault.dll+0x";
inline constexpr const char* kWritten = "0x78787878, in no module";

inline constexpr OutsideFrameCase kOutsideFrameCases[] = {
    {"chain-end", kInCommand, true, kBroken, kAccess, kInPlugin, kCallAfter},
    {"chain-null", kInCommand, true, kBroken, kAccess, kInPlugin, kCallAfter},
    {"chain-junk", kInCommand, true, kBroken, kAccess, kInPlugin, kCallAfter},
    {"chain-off", kInCommand, true, kBroken, kAccess, kInPlugin, kCallAfter},
    // A short overrun leaves the guard's frame whole: a plain fault.
    {"smash64", kInCommand, true, "", kAccess, kWritten, kCallAfter},
    {"smash512", kInCommand, true, kOverwritten, kAccess, kWritten, kCallAfter},
    {"smash4096", kInCommand, true, kOverwritten, kAccess, kWritten, kCallAfter},
    {"thread", kOnThread, false, "", kAccess, kInPlugin, kThreadAfter},
    {"thread-later", kOnThread, false, "", kAccess, kInPlugin, kThreadAfter},
    {"thread-stack", kOnThread, false, "", "stack overflow (0xC00000FD)", kInPlugin, kThreadAfter},
    {"window", "in its window procedure.", false, "", kAccess, kInPlugin, kCallAfter},
    // A control's notification to its window.
    {"button", "in its window procedure.", false, "", kAccess, kInPlugin, kCallAfter},
    {"timer", "in a timer callback.", false, "", kAccess, kInPlugin, kCallAfter},
};

inline std::string OutsideFrameLine(const OutsideFrameCase& c) { return std::string("fault ") + c.kind; }

// The box's lines up to the address's module or its whole address.
inline std::string OutsideFrameFacts(const OutsideFrameCase& c)
{
    std::string facts = std::string("The plug-in fx_fault.dll faulted ") + c.place + "\r\n";
    if (c.command)
        facts += "Command line: " + OutsideFrameLine(c) + "\r\n";
    return facts + c.frames + "Exception: " + c.exception + "\r\nAddress: " + c.address;
}
