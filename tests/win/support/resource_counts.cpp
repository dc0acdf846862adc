#include "tests/win/support/resource_counts.h"

#include <windows.h>

#include <psapi.h>

int CountGdiObjects()
{
    // A GDI handle's table index is its low word; a value with a zero high
    // word names the entry whatever its reuse count.
    int count = 0;
    for (UINT_PTR value = 1; value < 0x10000; ++value) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0)
            ++count;
    }
    return count;
}

std::size_t PrivateBytes()
{
    using Query = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
    // Looked up, so the tests need no psapi import library.
    static auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (query == nullptr || !query(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage;
}
