#include "host/plugin/fault_guard.h"

#include <malloc.h>

#include <cstring>

#include "host/base/text_helpers.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/frame_chain.h"
#include "host/plugin/way_out_text.h"

namespace {

// One guarded call: where to come back to, and what to put back. Kept in the
// host's memory, not on the stack, so a plug-in that overruns its stack
// cannot overwrite the way back.
struct Guard {
    void* jump[5];      // __builtin_setjmp's buffer
    DWORD resumeStack;  // stack pointer for the way back, in the gap above the call
    void* chainHead;    // the frame chain's head at the call
    void* frame;        // the guard's exception frame, on the stack
    WORD x87Control;
    DWORD sseControl;
    FaultRecord* fault;
    FaultRecord* seen;  // first contained exception seen during a loader call
    PVOID observer;     // the loader call's first-chance observer
    DWORD thread;
    DWORD callbackLow;   // a callback call: its code from here
    DWORD callbackHigh;  // to here, 0 for any other call
    int level;           // its place among the guarded calls on the stack
};

// An i386 exception registration record; the dispatcher needs it on the stack.
struct GuardFrame {
    GuardFrame* next;
    void* handler;
};

constexpr DWORD kUnwinding = 0x2 | 0x4;  // EXCEPTION_UNWINDING, EXCEPTION_EXIT_UNWIND
constexpr DWORD kDirectionFlag = 0x400;
// Calls nest a few deep (a box of the plug-in's inside its command); beyond
// that a call runs under the guard around it.
constexpr int kMaxGuards = 64;
// Stack between the guard's frame and the guard's own function: a plug-in
// that overruns its locals upward by less than this leaves the way back
// whole, and overwrites the guard's frame first, which tells that it did.
constexpr DWORD kStackGap = 16384;

// Room for each level's guard, and the guards of the calls on the stack: a
// scope's guard stands among them only while one of its calls runs.
Guard guards[kMaxGuards];
Guard* active[kMaxGuards];
Guard scopeGuard;
Guard* innermost;
Guard* resuming;
bool guardActive = true;
PVOID backstop;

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

// The words a call left, read at once after it and compared later: reading
// the SSE word takes the processor a while, which other work can cover.
struct FloatWords {
    WORD x87;
    DWORD sse;
};

inline void ReadFloatWords(const Guard* guard, FloatWords* words)
{
    asm volatile("fnstcw %0" : "=m"(words->x87));
    words->sse = guard->sseControl;
    if (HasSse())
        asm volatile("stmxcsr %0" : "=m"(words->sse));
}

// After a call: the host's words again, each one when the call left another;
// own, when given, keeps what the call left for the plug-in's next call. Both
// words are read and compared at every call, and set only when they differ.
void RestoreHostFloat(const Guard* guard, FloatControl* own, const FloatWords& left)
{
    const WORD x87Now = left.x87;
    const DWORD sseNow = left.sse & ~0x3Fu;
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

void RestoreHostFloat(const Guard* guard, FloatControl* own)
{
    FloatWords left;
    ReadFloatWords(guard, &left);
    RestoreHostFloat(guard, own, left);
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

// Runs on the abandoned stack below the call: leaves the frames of the
// plug-in out of the chain and goes back to the recovery point.
[[noreturn]] void ResumeAtGuard()
{
    Guard* guard = resuming;
    SetChainHead(guard->chainHead);
    __builtin_longjmp(guard->jump, 1);
}

// Records the fault in the guard's record and points the thread at its way back.
void RecoverAt(Guard* guard, const EXCEPTION_RECORD* record, CONTEXT* context, int frames)
{
    FaultOf(*record, guard->fault);
    guard->fault->frames = frames;
    resuming = guard;
    context->Esp = guard->resumeStack;
    context->Eip = reinterpret_cast<DWORD>(&ResumeAtGuard);
    context->EFlags &= ~kDirectionFlag;
    if ((context->ContextFlags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT) {
        context->FloatSave.StatusWord &= ~0x80FFu;
        context->FloatSave.ControlWord = guard->x87Control;
    }
}

bool WantsContaining(const EXCEPTION_RECORD* record)
{
    return (record->ExceptionFlags & kUnwinding) == 0 && (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0
           && IsContainedFault(record->ExceptionCode) && guardActive;
}

extern "C" EXCEPTION_DISPOSITION __cdecl GuardFrameHandler(EXCEPTION_RECORD* record, void* establisher,
                                                           CONTEXT* context, void*)
{
    if (!WantsContaining(record))
        return ExceptionContinueSearch;
    for (int at = guardDepth - 1; at >= 0 && at < kMaxGuards; --at) {
        // A callback call takes only what its backstop took: the rest stays
        // the platform's, as without the guard.
        if (active[at]->frame == establisher && active[at]->callbackHigh == 0) {
            RecoverAt(active[at], record, context, kFramesWhole);
            return ExceptionContinueExecution;
        }
    }
    return ExceptionContinueSearch;
}

void ThreadStack(DWORD* low, DWORD* high)
{
    asm volatile("movl %%fs:8, %0\n\tmovl %%fs:4, %1" : "=r"(*low), "=r"(*high));
}

// Whether the guard's frame lies on this thread's stack: its call runs here.
bool FrameOnThisStack(const Guard* guard)
{
    DWORD low, high;
    ThreadStack(&low, &high);
    const DWORD frame = reinterpret_cast<DWORD>(guard->frame);
    return frame >= low && frame < high;
}

std::uint32_t ReadStackWord(std::uint32_t address, void*) { return *reinterpret_cast<const DWORD*>(address); }

// A handler the dispatcher could call: in code that is mapped and may run.
bool HandlerRuns(std::uint32_t handler, void*)
{
    MEMORY_BASIC_INFORMATION region;
    constexpr DWORD runs = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return VirtualQuery(reinterpret_cast<void*>(handler), &region, sizeof region) != 0 && region.State == MEM_COMMIT
           && (region.Protect & runs) != 0;
}

bool FaultInCallback(const Guard* guard, const EXCEPTION_RECORD* record)
{
    const DWORD address = reinterpret_cast<DWORD>(record->ExceptionAddress);
    return address >= guard->callbackLow && address < guard->callbackHigh;
}

// A handler of the callback's own (its __try) keeps its fault.
bool HandlerOutsideCallback(std::uint32_t handler, void* context)
{
    const Guard* guard = static_cast<const Guard*>(context);
    return (handler < guard->callbackLow || handler >= guard->callbackHigh) && HandlerRuns(handler, nullptr);
}

// Asked first, for every exception of the process: it recovers only a fault
// in a guarded call whose frame chain no longer leads to the guard's frame,
// which the normal search could not reach. Otherwise the search runs as
// ever, the plug-in's own handlers and the platform's first.
LONG CALLBACK Backstop(EXCEPTION_POINTERS* pointers)
{
    Guard* guard = innermost;
    if (guard == nullptr || !WantsContaining(pointers->ExceptionRecord))
        return EXCEPTION_CONTINUE_SEARCH;
    if (!FrameOnThisStack(guard))
        return EXCEPTION_CONTINUE_SEARCH;  // another thread's fault
    DWORD low, high;
    ThreadStack(&low, &high);
    const DWORD frame = reinterpret_cast<DWORD>(guard->frame);
    const DWORD head = reinterpret_cast<DWORD>(ChainHead());
    const DWORD next = reinterpret_cast<DWORD>(guard->chainHead);
    const DWORD handler = reinterpret_cast<DWORD>(&GuardFrameHandler);
    ChainView view = {low, high, ReadStackWord, HandlerRuns, nullptr};
    const ChainState state = CheckFrameChain(head, frame, next, handler, view);
    if (state == ChainState::intact && FaultInCallback(guard, pointers->ExceptionRecord)) {
        // The platform's dispatch has its own handler below the guard's frame.
        view.handlerOk = HandlerOutsideCallback;
        view.context = guard;
        if (CheckFrameChain(head, frame, next, handler, view) == ChainState::intact) {
            RecoverAt(guard, pointers->ExceptionRecord, pointers->ContextRecord, kFramesWhole);
            return EXCEPTION_CONTINUE_EXECUTION;
        }
    }
    if (state == ChainState::intact)
        return EXCEPTION_CONTINUE_SEARCH;
    RecoverAt(guard, pointers->ExceptionRecord, pointers->ContextRecord,
              state == ChainState::overwritten ? kStackOverwritten : kChainBroken);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Looks on only: during a loader call it notes what the loader may swallow.
LONG CALLBACK ObserveFirstChance(EXCEPTION_POINTERS* pointers)
{
    Guard* guard = innermost;
    if (guard != nullptr && guard->seen != nullptr && guard->seen->code == 0 && guard->thread == GetCurrentThreadId()
        && IsContainedFault(pointers->ExceptionRecord->ExceptionCode))
        FaultOf(*pointers->ExceptionRecord, guard->seen);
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
    fault->frames = kFramesWhole;
}

// The guard's frame after a call that returned: its words as the guard wrote them.
bool FrameWhole(const Guard* guard)
{
    const GuardFrame* frame = static_cast<const GuardFrame*>(guard->frame);
    return frame->next == guard->chainHead && frame->handler == reinterpret_cast<void*>(&GuardFrameHandler);
}

void NoteOverwrittenStack(FaultRecord* fault)
{
    fault->code = kStackOverwrittenCode;
    fault->frames = kStackOverwritten;
}

// A guard's fields for a call at level, set field by field: clearing the
// whole record, its jump buffer too, was a good part of the guard's cost at
// every line of a script.
void SetUpGuard(Guard* guard, int level, FaultRecord* fault, FaultRecord* seen, DWORD callbackLow,
                DWORD callbackHigh)
{
    guard->level = level;
    guard->fault = fault;
    guard->seen = seen;
    // Only the loader's observer asks which thread a guard is on.
    guard->thread = seen != nullptr ? GetCurrentThreadId() : 0;
    guard->callbackLow = callbackLow;
    guard->callbackHigh = callbackHigh;
    SaveFloatControl(guard);
    guard->observer = seen != nullptr ? AddVectoredExceptionHandler(1, ObserveFirstChance) : nullptr;
}

// The stack pointer of the way back: within the gap, aligned as at a function's entry.
DWORD ResumeStackIn(char* gap) { return ((reinterpret_cast<DWORD>(gap) + kStackGap - 64) & ~15u) - 4; }

// Back at a recovery point: the host's float words, and a stack overflow's guard page.
// The guard of the call below the current depth, if any.
Guard* Innermost() { return guardDepth > 0 ? active[guardDepth - 1] : nullptr; }

void EnsureBackstop()
{
    if (backstop == nullptr)
        backstop = AddVectoredExceptionHandler(1, Backstop);
}

void RecoverFloatAndStack(const Guard* guard)
{
    RestoreFloatControl(guard);
    if (guard->fault->code == EXCEPTION_STACK_OVERFLOW)
        _resetstkoflw();
}

__attribute__((noinline)) bool RunGuarded(void (*call)(void*), void* context, FaultRecord* fault, FaultRecord* seen,
                                          FloatControl* own, DWORD callbackLow = 0, DWORD callbackHigh = 0)
{
    ClearFault(fault);
    if (seen != nullptr)
        ClearFault(seen);
    if (guardDepth >= kMaxGuards) {
        call(context);
        return true;
    }
    EnsureBackstop();
    Guard* guard = &guards[guardDepth];
    active[guardDepth] = guard;
    SetUpGuard(guard, guardDepth, fault, seen, callbackLow, callbackHigh);
    // The frame at the gap's foot, just above the call's own frames.
    char* gap = static_cast<char*>(__builtin_alloca(kStackGap));
    GuardFrame* frame = reinterpret_cast<GuardFrame*>(gap);
    frame->next = static_cast<GuardFrame*>(ChainHead());
    frame->handler = reinterpret_cast<void*>(&GuardFrameHandler);
    guard->chainHead = frame->next;
    guard->frame = frame;
    guard->resumeStack = ResumeStackIn(gap);
    bool returned = false;
    if (__builtin_setjmp(guard->jump) == 0) {
        innermost = guard;
        ++guardDepth;
        SetChainHead(frame);
        SetPluginFloat(guard, own);
        call(context);
        SetChainHead(guard->chainHead);
        RestoreHostFloat(guard, own);
        returned = FrameWhole(guard);
        if (!returned)
            NoteOverwrittenStack(guard->fault);
    } else {
        // Back from a fault: what was on this function's stack may be gone,
        // the record in the host's memory is not. The calls inside this one
        // that the fault cut off are over too.
        guard = resuming;
        guardDepth = guard->level + 1;
        RecoverFloatAndStack(guard);
    }
    --guardDepth;
    innermost = Innermost();
    if (guard->observer != nullptr)
        RemoveVectoredExceptionHandler(guard->observer);
    return returned;
}

// Back at a scope's recovery point: the calls its fault cut off are over.
void LeaveFaultedScope(Guard* guard)
{
    guardDepth = guard->level;
    innermost = Innermost();
    RecoverFloatAndStack(guard);
}

}  // namespace

int guardDepth;
int scopedCallDepth = -1;

bool GuardedScope(void (*body)(void* context), void* context, FaultRecord* fault)
{
    ClearFault(fault);
    if (scopedCallDepth >= 0 || guardDepth >= kMaxGuards) {
        body(context);
        return true;
    }
    EnsureBackstop();
    Guard* guard = &scopeGuard;
    SetUpGuard(guard, guardDepth, fault, nullptr, 0, 0);
    // The body's frames, and the calls' below them, lie below the gap.
    char* gap = static_cast<char*>(__builtin_alloca(kStackGap));
    guard->frame = gap;
    guard->chainHead = ChainHead();
    guard->resumeStack = ResumeStackIn(gap);
    bool returned = false;
    scopedCallDepth = guardDepth;
    if (__builtin_setjmp(guard->jump) == 0) {
        body(context);
        returned = true;
    } else {
        LeaveFaultedScope(resuming);
    }
    scopedCallDepth = -1;
    return returned;
}

// A guarded call without a recovery point or saves of its own: its frame
// stands just above the call, as a guarded call's does, and a fault goes
// back to the scope's recovery point.
__attribute__((noinline)) void ScopedCall(void (*call)(void* context), void* context, FloatControl* own)
{
    Guard* guard = &scopeGuard;
    // The function's only local: nothing of its own lies between the frame
    // and the call, as for a guarded call's. An alloca would cost a stack
    // probe at every line.
    GuardFrame frame;
    frame.next = static_cast<GuardFrame*>(ChainHead());
    frame.handler = reinterpret_cast<void*>(&GuardFrameHandler);
    guard->chainHead = frame.next;
    guard->frame = &frame;
    active[guardDepth] = guard;
    innermost = guard;
    ++guardDepth;
    SetChainHead(&frame);
    SetPluginFloat(guard, own);
    call(context);
    // Scoped calls never nest, so what the call left can be kept here.
    static FloatWords left;
    ReadFloatWords(guard, &left);
    SetChainHead(guard->chainHead);
    --guardDepth;
    innermost = Innermost();
    const bool whole = FrameWhole(guard);
    RestoreHostFloat(guard, own, left);
    if (!whole) {
        NoteOverwrittenStack(guard->fault);
        resuming = guard;
        ResumeAtGuard();
    }
}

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
    return innermost != nullptr && guardActive && innermost->seen != nullptr && FrameOnThisStack(innermost);
}

bool AbandonGuardedCall(const FaultRecord& fault)
{
    // The guard's frame lives on the stack of the thread that made the call.
    Guard* guard = innermost;
    if (guard == nullptr || !guardActive || !FrameOnThisStack(guard))
        return false;
    *guard->fault = fault;
    resuming = guard;
    ResumeAtGuard();
}

bool GuardedCallbackCall(void (*call)(void*), void* context, FaultRecord* fault, DWORD codeLow, DWORD codeHigh)
{
    return RunGuarded(call, context, fault, nullptr, nullptr, codeLow, codeHigh);
}

void SetFaultGuardActive(bool active) { guardActive = active; }

bool RedirectToRecovery(CONTEXT* context, int wantedDepth, DWORD code)
{
    Guard* guard = innermost;
    if (guard == nullptr || guardDepth != wantedDepth || !guardActive)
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

void FaultOf(const EXCEPTION_RECORD& record, FaultRecord* fault)
{
    ZeroMemory(fault, sizeof *fault);
    fault->code = record.ExceptionCode;
    fault->address = reinterpret_cast<DWORD>(record.ExceptionAddress);
    // A way out raised in the loader's call of a DllMain: its value, and its caller.
    if (IsWayOutCode(record.ExceptionCode) && record.NumberParameters >= 2) {
        fault->wayOutValue = static_cast<int>(record.ExceptionInformation[0]);
        fault->address = static_cast<DWORD>(record.ExceptionInformation[1]);
    }
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        fault->accessWrite = static_cast<int>(record.ExceptionInformation[0]);
        fault->accessAddress = static_cast<DWORD>(record.ExceptionInformation[1]);
    }
    DescribeFaultAddress(fault);
}

FaultRecord FaultOf(const EXCEPTION_RECORD& record)
{
    FaultRecord fault;
    FaultOf(record, &fault);
    return fault;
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
