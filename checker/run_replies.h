// Whether a plug-in's reply is fit to be read: terminated within 64 KB of
// readable memory, not on the stack, and the same until the next call.
#pragma once
#include <cstddef>
#include <string>

std::string Hex(const void* address);
// "0x6B401234 (plugin.dll+0x1234)" when the address lies in a module.
std::string AddressText(const void* address);

inline constexpr long kNotReadable = -1;
inline constexpr long kRunsOut = -2;  // readable memory ends before a NUL
inline constexpr long kUnterminated = -3;
inline constexpr std::size_t kReplyLimit = 64 * 1024;

// The text's length when a NUL ends it within limit readable bytes; else
// one of the negative codes above.
long TextLength(const char* text, std::size_t limit);

// A reply as it was when its call returned.
struct HeldReply {
    const char* pointer = nullptr;
    std::string text;
    std::string command;  // which command it answered, for messages
};

// Empty when the reply is fine, else what is wrong with it; held keeps it
// for CheckHeldReply before the next call.
std::string CheckReply(const char* reply, const std::string& command, HeldReply& held);
// The reply must stay readable and unchanged until the next call.
std::string CheckHeldReply(const HeldReply& held);
