// The fault guard's cost per call: a plug-in's command entry point called
// directly and through GuardedCall, and a contained fault and its way back.
// Prints nanoseconds per call, the medians of the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/plugin/fault_guard.h"
#include "sdk/kalvos_plugin.h"
#include "tests/support/test_files.h"

namespace {

// Set once in main before any timing; the direct and the guarded runs both call through this
// pointer, so they differ only by the guard.
KalvosH_CommandProc command;
char word[] = "quiet";
char* words[] = {word};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The loop's own cost is part of the figure, and calls must be above zero: 0.05 s over 1,000,000
// calls gives 50 ns.
template <typename Body> double NanosecondsPerCall(int calls, Body body)
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i)
        body();
    QueryPerformanceCounter(&end);
    return Seconds(start, end) * 1e9 / calls;
}

void CallCommand(void*) { command(1, words); }

// The volatile store keeps the compiler from dropping the write, so the access violation really
// happens.
void Fault(void*) { *static_cast<volatile int*>(nullptr) = 1; }

// Takes a copy, so sorting leaves the caller's order alone; needs at least one value. Five values
// give index 2, four the upper middle one.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    HMODULE plugin = LoadLibraryA(FixturePath("fx_current.dll").c_str());
    command =
        plugin != nullptr
            ? reinterpret_cast<KalvosH_CommandProc>(reinterpret_cast<void*>(GetProcAddress(plugin, "KalvosH_Command")))
            : nullptr;
    if (command == nullptr) {
        fprintf(stderr, "guard_bench: fx_current.dll not found\n");
        return 1;
    }
    std::vector<double> direct, guarded, faults;
    FaultRecord fault;
    for (int round = 0; round < rounds; ++round) {
        direct.push_back(NanosecondsPerCall(calls, [] { command(1, words); }));
        guarded.push_back(NanosecondsPerCall(calls, [&] { GuardedCall(CallCommand, nullptr, &fault); }));
        // Faults run a hundredth as often, 10,000 for 1,000,000 calls, but at least once, so the
        // division holds and fault gets filled.
        faults.push_back(NanosecondsPerCall(std::max(1, calls / 100), [&] { GuardedCall(Fault, nullptr, &fault); }));
    }
    printf("command entry called directly:   %8.1f ns\n", Median(direct));
    printf("the same through GuardedCall:    %8.1f ns\n", Median(guarded));
    printf("guard cost per call:             %8.1f ns\n", Median(guarded) - Median(direct));
    printf("contained fault and way back:    %8.1f ns\n", Median(faults));
    // Each round ends with the faults, so the record holds the last one; another code there fails
    // the run.
    return fault.code == EXCEPTION_ACCESS_VIOLATION ? 0 : 1;
}
