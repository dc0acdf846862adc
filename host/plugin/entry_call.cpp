#include "host/plugin/entry_call.h"

#include "host/base/resource_text.h"
#include "host/plugin/entry_failure_text.h"
#include "host/resources/resource.h"

// DWORD KalvosCallEntry(const void* entry, const DWORD arguments[3], int*
// bytesTaken): copies the three arguments to a 16-byte aligned block below
// its frame (an entry point of fewer ignores the rest, as __cdecl allows),
// calls entry, and notes how far the stack pointer moved across the call
// before it takes the stack pointer back from its frame. The expected stack
// pointer is kept in the frame, not in a register that a careless entry
// point could change.
asm(R"(
    .text
    .globl _KalvosCallEntry
    .def _KalvosCallEntry; .scl 2; .type 32; .endef
_KalvosCallEntry:
    pushl %ebp
    movl %esp, %ebp
    subl $8, %esp
    andl $-16, %esp
    subl $16, %esp
    movl 12(%ebp), %ecx
    movl (%ecx), %eax
    movl %eax, (%esp)
    movl 4(%ecx), %eax
    movl %eax, 4(%esp)
    movl 8(%ecx), %eax
    movl %eax, 8(%esp)
    movl %esp, -4(%ebp)
    call *8(%ebp)
    movl %esp, %ecx
    subl -4(%ebp), %ecx
    movl 16(%ebp), %edx
    movl %ecx, (%edx)
    leave
    ret
)");

extern "C" DWORD KalvosCallEntry(const void* entry, const DWORD* arguments, int* bytesTaken);

namespace {

void RunEntry(void* context)
{
    auto* call = static_cast<EntryCall*>(context);
    call->result = KalvosCallEntry(call->entry, call->arguments, &call->bytesTaken);
    if (call->keep != nullptr)
        call->keep(call->result);
}

}  // namespace

bool CallPluginEntry(EntryCall* call, const WatchedCall& watched, FloatControl* own, FaultRecord* fault)
{
    call->bytesTaken = 0;
    BeginWatchedCall(&watched);
    // Inside a scope a fault goes back to the scope, which ends the watched call.
    if (CanCallScoped()) {
        ScopedCall(RunEntry, call, own);
        EndWatchedCall();
        return true;
    }
    const bool returned = GuardedCall(RunEntry, call, fault, own);
    EndWatchedCall();
    return returned;
}

std::string DescribeStdcallEntry(const char* dll, const char* entry, const char* commandLine, int bytes)
{
    const StdcallFormats formats = {ResText(IDS_STDCALL_PLACE), ResText(IDS_FAULT_COMMAND), ResText(IDS_STDCALL_FIX)};
    return ComposeStdcallFacts(formats, dll, entry, commandLine, bytes);
}
