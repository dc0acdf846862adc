/*
 * Examines a reply pointer by asking Windows about the memory before reading it, so that a bad
 * pointer becomes a message and not a crash of the checker. CheckReply judges the reply right
 * after the call and copies its text into a HeldReply; CheckHeldReply must run before the next
 * call and compares the memory with that copy. TextLength does the reading for both, and
 * AddressText names the place in their messages.
 */
#include "checker/run_replies.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "checker/run_plan.h"

namespace {

// PAGE_GUARD is a flag added to a readable protection, so it needs its own test: reading such a
// page raises an exception.
bool Readable(DWORD protect)
{
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE
                           | PAGE_EXECUTE_WRITECOPY;
    return (protect & readable) != 0 && (protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// A reply on the thread's stack is gone once the entry point returns.
bool OnThisStack(const void* address)
{
    // A thread's stack is one reservation, so the addresses in it share the AllocationBase of a
    // local variable.
    MEMORY_BASIC_INFORMATION own, other;
    const int local = 0;
    return VirtualQuery(&local, &own, sizeof own) == sizeof own
           && VirtualQuery(address, &other, sizeof other) == sizeof other && own.AllocationBase == other.AllocationBase;
}

}  // namespace

std::string Hex(const void* address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(address)));
    return text;
}

std::string AddressText(const void* address)
{
    std::string text = Hex(address);
    HMODULE module = nullptr;
    // The reference count is left alone, so that looking up an address does not keep the plug-in
    // loaded.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return text;
    }
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const char* name = std::strrchr(path, '\\');
    char offset[16];
    // A module handle is the module's base address, which makes the difference the offset within
    // it.
    std::snprintf(
        offset, sizeof offset, "+0x%lX",
        static_cast<unsigned long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
    return text + " (" + (name != nullptr ? name + 1 : path) + offset + ")";
}

// Goes region by region, since a text may cross into memory with another protection; each region
// is checked before its first byte is read.
long TextLength(const char* text, std::size_t limit)
{
    std::size_t length = 0;
    while (length < limit) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQuery(text + length, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT
            || !Readable(region.Protect)) {
            return length == 0 ? kNotReadable : kRunsOut;
        }
        const char* end = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        for (const char* c = text + length; c < end && length < limit; ++c, ++length) {
            if (*c == '\0')
                return static_cast<long>(length);
        }
    }
    return kUnterminated;
}

std::string CheckReply(const char* reply, const std::string& command, HeldReply& held)
{
    held = {reply, {}, command};
    if (reply == nullptr)
        return {};
    const std::string where = "the reply of " + command + " at " + AddressText(reply);
    // This must come before the length test, which a stack reply could pass because its memory is
    // still readable.
    if (OnThisStack(reply))
        return where + " points into the stack: it is gone when the entry point returns (return a static text)";
    const long length = TextLength(reply, kReplyLimit);
    if (length == kNotReadable)
        return where + " is not readable memory";
    if (length == kRunsOut)
        return where + " runs into unreadable memory before its terminating NUL";
    if (length == kUnterminated)
        return where + " is not terminated within 64 KB";
    // The negative codes have all returned by now, so length is a real size. After a failure
    // held.text stays empty.
    held.text.assign(reply, length);
    return {};
}

// Measures the text anew instead of trusting the old length, since the plug-in may have freed or
// rewritten the memory. A null reply has nothing to compare.
std::string CheckHeldReply(const HeldReply& held)
{
    if (held.pointer == nullptr)
        return {};
    const std::string where = "the reply of " + held.command + " at " + AddressText(held.pointer);
    const long length = TextLength(held.pointer, kReplyLimit);
    if (length < 0)
        return where + " is no longer readable before the next call";
    if (held.text != std::string(held.pointer, length)) {
        return where + " changed before the next call (it was " + QuoteText(held.text) + ", then "
               + QuoteText(std::string(held.pointer, length)) + ")";
    }
    return {};
}
