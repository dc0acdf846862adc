#include "host/plugin/thread_faults.h"

namespace {

DWORD callingThread;
FaultRecord kept;

// Where the thread began, as the platform keeps it.
DWORD ThreadStartAddress()
{
    using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    constexpr int kWin32StartAddress = 9;
    DWORD start = 0;
    if (query == nullptr || query(GetCurrentThread(), kWin32StartAddress, &start, sizeof start, nullptr) != 0)
        return 0;
    return start;
}

}  // namespace

volatile LONG pluginThreadFaultState;

// Without the loader's lock, which a faulting thread of the plug-in may hold.
bool InModule(HMODULE module, DWORD address)
{
    MEMORY_BASIC_INFORMATION region;
    return module != nullptr && VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) != 0
           && region.AllocationBase == module;
}

void NotePluginCallingThread() { callingThread = GetCurrentThreadId(); }

bool IsPluginThreadFault(HMODULE module, const EXCEPTION_POINTERS* pointers)
{
    if (module == nullptr || GetCurrentThreadId() == callingThread)
        return false;
    const DWORD address = reinterpret_cast<DWORD>(pointers->ExceptionRecord->ExceptionAddress);
    return InModule(module, address) || InModule(module, ThreadStartAddress());
}

bool NotePluginThreadFault(HMODULE plugin, const EXCEPTION_POINTERS* pointers)
{
    if (!IsPluginThreadFault(plugin, pointers))
        return false;
    if (InterlockedCompareExchange(&pluginThreadFaultState, 1, 0) != 0)
        return true;  // the first one is reported; this thread ends all the same
    FaultOf(*pointers->ExceptionRecord, &kept);
    InterlockedExchange(&pluginThreadFaultState, 2);
    return true;
}


bool TakePluginThreadFault(FaultRecord* fault)
{
    if (pluginThreadFaultState != 2)
        return false;
    *fault = kept;
    InterlockedExchange(&pluginThreadFaultState, 0);
    return true;
}
