#include "host/plugin/fault_guard.h"

#include <malloc.h>

#include <cstring>

#include "host/base/text_helpers.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/way_out_text.h"

namespace {

// One guarded call: where to come back to, and what to put back.
struct Guard {
    Guard* outer;
    void* jump[5];      // __builtin_setjmp's buffer
    DWORD resumeStack;  // stack pointer for the way back, just below the call
    void* chainHead;    // the frame chain's head at the call
    WORD x87Control;
    DWORD sseControl;
    FaultRecord* fault;
    FaultRecord* seen;  // first contained exception seen during a loader call
    DWORD thread;
};

// An i386 exception registration record; the dispatcher finds the guard through it.
struct GuardFrame {
    GuardFrame* next;
    void* handler;
    Guard* guard;
};

constexpr DWORD kUnwinding = 0x2 | 0x4;  // EXCEPTION_UNWINDING, EXCEPTION_EXIT_UNWIND
constexpr DWORD kDirectionFlag = 0x400;

Guard* innermost;
Guard* resuming;
int depth;
bool guardActive = true;

void* ChainHead()
{
    void* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(void* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

bool HasSse()
{
    static const bool present = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != FALSE;
    return present;
}

void SaveFloatControl(Guard* guard)
{
    asm volatile("fnstcw %0" : "=m"(guard->x87Control));
    if (HasSse())
        asm volatile("stmxcsr %0" : "=m"(guard->sseControl));
}

// Pending x87 exceptions are cleared first, so that nothing is raised here.
void RestoreFloatControl(const Guard* guard)
{
    asm volatile("fnclex\n\tfldcw %0" : : "m"(guard->x87Control));
    if (HasSse()) {
        DWORD control = guard->sseControl & ~0x3Fu;  // also clear the sticky flags
        asm volatile("ldmxcsr %0" : : "m"(control));
    }
}

// After a call: the host's words again, each one when the call left another;
// own, when given, keeps what the call left for the plug-in's next call. Both
// words are read and compared at every call, and set only when they differ.
void RestoreHostFloat(const Guard* guard, FloatControl* own)
{
    WORD x87Now;
    asm volatile("fnstcw %0" : "=m"(x87Now));
    DWORD sseNow = guard->sseControl;
    if (HasSse())
        asm volatile("stmxcsr %0" : "=m"(sseNow));
    sseNow &= ~0x3Fu;
    if (own != nullptr) {
        own->x87 = x87Now;
        own->sse = sseNow;
        own->kept = true;
    }
    if (x87Now != guard->x87Control)
        asm volatile("fnclex\n\tfldcw %0" : : "m"(guard->x87Control));
    if (sseNow != (guard->sseControl & ~0x3Fu)) {
        const DWORD control = guard->sseControl & ~0x3Fu;
        asm volatile("ldmxcsr %0" : : "m"(control));
    }
}

// Before a call into the plug-in: the words it left last time. Pending x87
// exceptions of the host are cleared first, or the plug-in's first float
// instruction would raise them.
void SetPluginFloat(const Guard* guard, const FloatControl* own)
{
    if (own == nullptr || !own->kept)
        return;
    if (own->x87 != guard->x87Control)
        asm volatile("fnclex\n\tfldcw %0" : : "m"(own->x87));
    if (own->sse != (guard->sseControl & ~0x3Fu))
        asm volatile("ldmxcsr %0" : : "m"(own->sse));
}

void RecordException(const EXCEPTION_RECORD* record, FaultRecord* fault)
{
    fault->code = record->ExceptionCode;
    fault->address = reinterpret_cast<DWORD>(record->ExceptionAddress);
    // A way out raised in the loader's call of a DllMain: its value, and its caller.
    if (IsWayOutCode(record->ExceptionCode) && record->NumberParameters >= 2) {
        fault->wayOutValue = static_cast<int>(record->ExceptionInformation[0]);
        fault->address = static_cast<DWORD>(record->ExceptionInformation[1]);
    }
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        fault->accessWrite = static_cast<int>(record->ExceptionInformation[0]);
        fault->accessAddress = static_cast<DWORD>(record->ExceptionInformation[1]);
    }
    DescribeFaultAddress(fault);
}

// Runs on the abandoned stack below the call: leaves the frames of the
// plug-in out of the chain and goes back to the recovery point.
[[noreturn]] void ResumeAtGuard()
{
    Guard* guard = resuming;
    SetChainHead(guard->chainHead);
    __builtin_longjmp(guard->jump, 1);
}

extern "C" EXCEPTION_DISPOSITION __cdecl GuardFrameHandler(EXCEPTION_RECORD* record, void* establisher,
                                                           CONTEXT* context, void*)
{
    if ((record->ExceptionFlags & kUnwinding) != 0 || (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0
        || !IsContainedFault(record->ExceptionCode) || !guardActive)
        return ExceptionContinueSearch;
    Guard* guard = static_cast<GuardFrame*>(establisher)->guard;
    RecordException(record, guard->fault);
    resuming = guard;
    context->Esp = guard->resumeStack;
    context->Eip = reinterpret_cast<DWORD>(&ResumeAtGuard);
    context->EFlags &= ~kDirectionFlag;
    if ((context->ContextFlags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT) {
        context->FloatSave.StatusWord &= ~0x80FFu;
        context->FloatSave.ControlWord = guard->x87Control;
    }
    return ExceptionContinueExecution;
}

// Looks on only: during a loader call it notes what the loader may swallow.
LONG CALLBACK ObserveFirstChance(EXCEPTION_POINTERS* pointers)
{
    Guard* guard = innermost;
    if (guard != nullptr && guard->seen != nullptr && guard->seen->code == 0 && guard->thread == GetCurrentThreadId()
        && IsContainedFault(pointers->ExceptionRecord->ExceptionCode))
        RecordException(pointers->ExceptionRecord, guard->seen);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Every field says "nothing": cheaper than clearing the whole module name
// at every call, which a script makes at every line.
void ClearFault(FaultRecord* fault)
{
    fault->code = 0;
    fault->address = 0;
    fault->module[0] = '\0';
    fault->offset = 0;
    fault->accessAddress = 0;
    fault->accessWrite = 0;
}

__attribute__((noinline)) bool RunGuarded(void (*call)(void*), void* context, FaultRecord* fault, FaultRecord* seen,
                                          FloatControl* own)
{
    // Set field by field: clearing the whole record, its jump buffer too, was
    // a good part of the guard's cost at every line of a script.
    Guard guard;
    guard.outer = innermost;
    guard.fault = fault;
    guard.seen = seen;
    // Only the loader's observer asks which thread a guard is on.
    guard.thread = seen != nullptr ? GetCurrentThreadId() : 0;
    ClearFault(fault);
    if (seen != nullptr)
        ClearFault(seen);
    SaveFloatControl(&guard);
    PVOID observer = seen != nullptr ? AddVectoredExceptionHandler(1, ObserveFirstChance) : nullptr;
    GuardFrame frame = {static_cast<GuardFrame*>(ChainHead()), reinterpret_cast<void*>(&GuardFrameHandler), &guard};
    guard.chainHead = frame.next;
    bool returned = false;
    if (__builtin_setjmp(guard.jump) == 0) {
        DWORD stack;
        asm volatile("movl %%esp, %0" : "=r"(stack));
        // Below everything of this frame, aligned as at a function's entry.
        guard.resumeStack = ((stack - 64) & ~15u) - 4;
        innermost = &guard;
        ++depth;
        SetChainHead(&frame);
        SetPluginFloat(&guard, own);
        call(context);
        SetChainHead(frame.next);
        RestoreHostFloat(&guard, own);
        returned = true;
    } else {
        RestoreFloatControl(&guard);
        if (guard.fault->code == EXCEPTION_STACK_OVERFLOW)
            _resetstkoflw();
    }
    --depth;
    innermost = guard.outer;
    if (observer != nullptr)
        RemoveVectoredExceptionHandler(observer);
    return returned;
}

}  // namespace

bool IsContainedFault(DWORD code) { return FaultNameId(code) != 0 || IsWayOutCode(code); }

bool GuardedCall(void (*call)(void*), void* context, FaultRecord* fault, FloatControl* own)
{
    return RunGuarded(call, context, fault, nullptr, own);
}

bool GuardedLoaderCall(void (*call)(void*), void* context, FaultRecord* fault, FaultRecord* seen, FloatControl* own)
{
    return RunGuarded(call, context, fault, seen, own);
}

bool InLoaderCall()
{
    DWORD stackBase;
    DWORD stackLimit;
    asm volatile("movl %%fs:4, %0\n\tmovl %%fs:8, %1" : "=r"(stackBase), "=r"(stackLimit));
    const DWORD at = reinterpret_cast<DWORD>(innermost);
    return innermost != nullptr && guardActive && innermost->seen != nullptr && at < stackBase && at >= stackLimit;
}

bool AbandonGuardedCall(const FaultRecord& fault)
{
    // The guard lives on the stack of the thread that made the call.
    DWORD stackBase;
    DWORD stackLimit;
    asm volatile("movl %%fs:4, %0\n\tmovl %%fs:8, %1" : "=r"(stackBase), "=r"(stackLimit));
    Guard* guard = innermost;
    const DWORD at = reinterpret_cast<DWORD>(guard);
    if (guard == nullptr || !guardActive || at >= stackBase || at < stackLimit)
        return false;
    *guard->fault = fault;
    resuming = guard;
    ResumeAtGuard();
}

void SetFaultGuardActive(bool active) { guardActive = active; }

int GuardDepth() { return depth; }

bool RedirectToRecovery(CONTEXT* context, int wantedDepth, DWORD code)
{
    Guard* guard = innermost;
    if (guard == nullptr || depth != wantedDepth || !guardActive)
        return false;
    // The rest of the record was cleared at the call. Only plain fields: the
    // suspended thread may hold the heap's or the loader's lock, so the
    // module is named after it runs again.
    guard->fault->code = code;
    guard->fault->address = context->Eip;
    resuming = guard;
    context->Esp = guard->resumeStack;
    context->Eip = reinterpret_cast<DWORD>(&ResumeAtGuard);
    context->EFlags &= ~kDirectionFlag;
    return true;
}

void DescribeFaultAddress(FaultRecord* record)
{
    record->module[0] = '\0';
    record->offset = 0;
    // The allocation that holds the address starts at its module's base.
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>(record->address), &region, sizeof region) == 0
        || region.AllocationBase == nullptr || region.Type != MEM_IMAGE)
        return;
    char path[kTextSize];
    DWORD length = GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), path, kTextSize);
    if (length == 0 || length >= static_cast<DWORD>(kTextSize))
        return;
    lstrcpynA(record->module, FileNamePart(path), kTextSize);
    record->offset = record->address - reinterpret_cast<DWORD>(region.AllocationBase);
}
