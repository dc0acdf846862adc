#include "checker/run_counts.h"

#include <windows.h>

#include <psapi.h>

namespace {

// GetGuiResources answers 0 under Wine, so GDI objects are found by asking
// the type of every table index (a handle's low word names its entry).
double CountGdiObjects()
{
    int count = 0;
    for (UINT_PTR value = 1; value < 0x10000; ++value) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0)
            ++count;
    }
    return count;
}

BOOL CALLBACK CountChild(HWND, LPARAM context)
{
    ++*reinterpret_cast<int*>(context);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(context);
        EnumChildWindows(window, CountChild, context);
    }
    return TRUE;
}

// USER objects as the system counts them, or this process's windows where
// the system answers 0.
double CountUserObjects()
{
    const DWORD system = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (system != 0)
        return system;
    int windows = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    HWND message = nullptr;
    while ((message = FindWindowExA(HWND_MESSAGE, message, nullptr, nullptr)) != nullptr)
        CountTopLevel(message, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

double CountKernelHandles()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0)
        return count;
    // Handle values are multiples of 4 from 4 up, and a new handle takes the
    // lowest free value, so a run of free values ends the search: a gap that
    // long needs as many handles closed below one that stays. Each probe is a
    // call to the Wine server, so the run is kept short. (The system's list
    // of all handles would be one call, but under Wine 8 asking for it while
    // other processes start ends them.)
    int found = 0;
    int misses = 0;
    for (UINT_PTR value = 4; value < 0x100000 && misses < 256; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++found;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return found;
}

// Free blocks inside the process's heaps: committed, but not in use. A heap
// commits in steps of its own, so without them a leak smaller than a step
// shows only at some samples.
double FreeHeapBytes()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    double bytes = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & (PROCESS_HEAP_ENTRY_BUSY | PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) == 0)
                bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

// Committed private pages, walked region by region, less the heaps' free
// blocks: the same answer on Windows and under Wine.
double CountPrivateBytes()
{
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += static_cast<double>(region.RegionSize);
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address)
            break;
        address = next;
    }
    return bytes - FreeHeapBytes();
}

}  // namespace

double PeakCommittedBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<double>(counters.PeakPagefileUsage)
               : 0;
}

ResourceCounts CountGuiObjects()
{
    ResourceCounts counts;
    counts.gdiObjects = CountGdiObjects();
    counts.userObjects = CountUserObjects();
    return counts;
}

ResourceCounts CountResources()
{
    ResourceCounts counts = CountGuiObjects();
    counts.kernelHandles = CountKernelHandles();
    counts.privateBytes = CountPrivateBytes();
    return counts;
}

