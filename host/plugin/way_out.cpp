#include "host/plugin/way_out.h"

#include <csignal>
#include <cstring>

#include "host/base/text_size.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/way_out_text.h"

namespace {

using ExitProc = void(__cdecl*)(int);
using AbortProc = void(__cdecl*)();
using RaiseProc = int(__cdecl*)(int);
using ExitProcessProc = void(WINAPI*)(UINT);
using TerminateProcessProc = BOOL(WINAPI*)(HANDLE, UINT);
using ExitThreadProc = void(WINAPI*)(DWORD);
using TerminateThreadProc = BOOL(WINAPI*)(HANDLE, DWORD);

// The platform's own functions, for every call that ends no plug-in call.
struct RealWays {
    ExitProc exit;
    ExitProc quickExit;
    AbortProc abort;
    RaiseProc raise;
    ExitProcessProc exitProcess;
    TerminateProcessProc terminateProcess;
    ExitThreadProc exitThread;
    TerminateThreadProc terminateThread;
};

RealWays real;
DWORD hostThread;  // the thread that loads plug-ins and calls them
void* notification;

// Ends the plug-in's call when one is on this thread; returns otherwise.
void EndCall(WayOut way, int value, void* caller)
{
    FaultRecord fault = {};
    fault.code = WayOutCode(way);
    fault.wayOutValue = value;
    fault.address = reinterpret_cast<DWORD>(caller);
    if (InLoaderCall()) {
        // Jumping out would leave the loader's lock held for good: its own
        // handler ends the DllMain call and fails the load or the release,
        // and the guard notes what it saw.
        const ULONG_PTR facts[2] = {static_cast<ULONG_PTR>(value), reinterpret_cast<ULONG_PTR>(caller)};
        RaiseException(fault.code, 0, 2, facts);
    }
    DescribeFaultAddress(&fault);
    AbandonGuardedCall(fault);
}

void __cdecl BoundExit(int code)
{
    EndCall(WayOut::exit, code, __builtin_return_address(0));
    real.exit(code);
}

void __cdecl BoundQuickExit(int code)
{
    EndCall(WayOut::quickExit, code, __builtin_return_address(0));
    real.quickExit(code);
}

void __cdecl BoundAbort()
{
    EndCall(WayOut::abort, 0, __builtin_return_address(0));
    real.abort();
}

// A signal whose action is the runtime's default ends the process.
int __cdecl BoundRaise(int number)
{
    const bool ends = number == SIGABRT || number == SIGINT || number == SIGTERM || number == SIGSEGV
                      || number == SIGILL || number == SIGFPE;
    if (ends) {
        auto action = std::signal(number, SIG_DFL);
        std::signal(number, action);
        if (action == SIG_DFL)
            EndCall(WayOut::signal, number, __builtin_return_address(0));
    }
    return real.raise(number);
}

void WINAPI BoundExitProcess(UINT code)
{
    EndCall(WayOut::exitProcess, static_cast<int>(code), __builtin_return_address(0));
    real.exitProcess(code);
}

BOOL WINAPI BoundTerminateProcess(HANDLE process, UINT code)
{
    if (process == GetCurrentProcess() || GetProcessId(process) == GetCurrentProcessId())
        EndCall(WayOut::terminateProcess, static_cast<int>(code), __builtin_return_address(0));
    return real.terminateProcess(process, code);
}

void WINAPI BoundExitThread(DWORD code)
{
    EndCall(WayOut::exitThread, static_cast<int>(code), __builtin_return_address(0));
    real.exitThread(code);
}

BOOL WINAPI BoundTerminateThread(HANDLE thread, DWORD code)
{
    const DWORD target = GetThreadId(thread);
    if (target == GetCurrentThreadId())
        EndCall(WayOut::terminateThread, static_cast<int>(code), __builtin_return_address(0));
    // From a thread of its own, the plug-in cannot end the host's thread.
    if (target == hostThread && hostThread != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return real.terminateThread(thread, code);
}

struct Binding {
    void* real;
    void* bound;
};

template <typename Proc> Proc Find(HMODULE module, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void FindRealWays()
{
    if (real.exit != nullptr)
        return;
    HMODULE runtime = GetModuleHandleA("msvcrt.dll");
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    real.exit = Find<ExitProc>(runtime, "exit");
    real.quickExit = Find<ExitProc>(runtime, "_exit");
    real.abort = Find<AbortProc>(runtime, "abort");
    real.raise = Find<RaiseProc>(runtime, "raise");
    real.exitProcess = Find<ExitProcessProc>(kernel, "ExitProcess");
    real.terminateProcess = Find<TerminateProcessProc>(kernel, "TerminateProcess");
    real.exitThread = Find<ExitThreadProc>(kernel, "ExitThread");
    real.terminateThread = Find<TerminateThreadProc>(kernel, "TerminateThread");
}

void* Bound(void* address)
{
    const Binding bindings[] = {
        {reinterpret_cast<void*>(real.exit), reinterpret_cast<void*>(&BoundExit)},
        {reinterpret_cast<void*>(real.quickExit), reinterpret_cast<void*>(&BoundQuickExit)},
        {reinterpret_cast<void*>(real.abort), reinterpret_cast<void*>(&BoundAbort)},
        {reinterpret_cast<void*>(real.raise), reinterpret_cast<void*>(&BoundRaise)},
        {reinterpret_cast<void*>(real.exitProcess), reinterpret_cast<void*>(&BoundExitProcess)},
        {reinterpret_cast<void*>(real.terminateProcess), reinterpret_cast<void*>(&BoundTerminateProcess)},
        {reinterpret_cast<void*>(real.exitThread), reinterpret_cast<void*>(&BoundExitThread)},
        {reinterpret_cast<void*>(real.terminateThread), reinterpret_cast<void*>(&BoundTerminateThread)},
    };
    for (const Binding& binding : bindings) {
        if (binding.real != nullptr && binding.real == address)
            return binding.bound;
    }
    return nullptr;
}

// The platform's and Wine's own DLLs live in the Windows folder.
bool IsSystemModule(HMODULE module)
{
    char path[kTextSize];
    char windows[kTextSize];
    const DWORD length = GetModuleFileNameA(module, path, kTextSize);
    const UINT folder = GetWindowsDirectoryA(windows, kTextSize);
    return length == 0 || length >= static_cast<DWORD>(kTextSize) || folder == 0
           || (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, static_cast<int>(folder), windows,
                              static_cast<int>(folder))
                   == CSTR_EQUAL
               && (path[folder] == '\\' || path[folder] == '/'));
}

// The DLL's import slots hold the functions' addresses once resolved: each
// that holds one of the ways out gets its handler instead, whatever DLL the
// import names (kernel32, kernelbase or an API set).
void BindImportSlots(HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name != 0;
         ++entry) {
        for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); slot->u1.Function != 0;
             ++slot) {
            void* bound = Bound(reinterpret_cast<void*>(slot->u1.Function));
            if (bound == nullptr)
                continue;
            DWORD protection = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection))
                continue;
            slot->u1.Function = reinterpret_cast<DWORD>(bound);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
        }
    }
}

// The loader's notification record, as ntdll passes it.
struct LoadNotice {
    ULONG flags;
    const void* fullName;
    const void* baseName;
    void* base;
    ULONG size;
};

constexpr ULONG kNoticeLoaded = 1;

void CALLBACK NoteLoadedDll(ULONG reason, const LoadNotice* notice, void*)
{
    if (reason != kNoticeLoaded)
        return;
    auto module = static_cast<HMODULE>(notice->base);
    if (!IsSystemModule(module))
        BindImportSlots(module);
}

using RegisterProc = LONG(NTAPI*)(ULONG, void(CALLBACK*)(ULONG, const LoadNotice*, void*), void*, void**);
using UnregisterProc = LONG(NTAPI*)(void*);

}  // namespace

void StartBindingWaysOut()
{
    FindRealWays();
    hostThread = GetCurrentThreadId();
    auto registerNotice = Find<RegisterProc>(GetModuleHandleA("ntdll.dll"), "LdrRegisterDllNotification");
    if (notification == nullptr && registerNotice != nullptr && registerNotice(0, NoteLoadedDll, nullptr, &notification) != 0)
        notification = nullptr;
}

void StopBindingWaysOut()
{
    auto unregisterNotice = Find<UnregisterProc>(GetModuleHandleA("ntdll.dll"), "LdrUnregisterDllNotification");
    if (notification != nullptr && unregisterNotice != nullptr)
        unregisterNotice(notification);
    notification = nullptr;
}

void BindWaysOut(HMODULE module)
{
    FindRealWays();
    BindImportSlots(module);
}
