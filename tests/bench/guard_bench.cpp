// The fault guard's cost per call: an entry point that does nothing, called
// directly, through GuardedCall, through it with a plug-in's float state
// (words the same as the host's, as nearly every plug-in has, and words of
// its own), and as the host calls a plug-in's entry point (the thunk that
// checks the stack, the float state and the hang watch running); and a
// contained fault and its way back. Prints nanoseconds per call, the medians
// of the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/plugin/entry_call.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/hang_watch.h"
#include "sdk/kalvos_plugin.h"
#include "tests/bench/bench_timing.h"

namespace {

// Nothing to do, so that the guard's own cost stands out.
extern "C" __attribute__((noinline)) const char* __cdecl BareCommand(int, char**)
{
    asm volatile("");
    return nullptr;
}

KalvosH_CommandProc volatile command = BareCommand;
char word[] = "quiet";
char* words[] = {word};

template <typename Body> double NanosecondsPerCall(int calls, Body body)
{
    const double start = Seconds();
    for (int i = 0; i < calls; ++i)
        body();
    return (Seconds() - start) * 1e9 / calls;
}

void CallCommand(void*) { command(1, words); }

// The volatile store keeps the compiler from dropping the write, so the access violation really
// happens.
void Fault(void*) { *static_cast<volatile int*>(nullptr) = 1; }

// The host's words, and words of a plug-in's own: another rounding.
FloatControl HostFloat()
{
    FloatControl control = {0, 0, true};
    asm volatile("fnstcw %0" : "=m"(control.x87));
    asm volatile("stmxcsr %0" : "=m"(control.sse));
    control.sse &= ~0x3Fu;
    return control;
}

FloatControl OwnFloat()
{
    FloatControl control = HostFloat();
    control.x87 ^= 0x0C00;
    control.sse ^= 0x6000;
    return control;
}

}  // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    WatchPluginCalls(argc > 3 ? atoi(argv[3]) : 10);
    SessionRecord session;
    const WatchedCall watched = {"bench.dll", nullptr, "KalvosH_Command", &session, false};
    EntryCall entry = {reinterpret_cast<const void*>(BareCommand), {1, reinterpret_cast<DWORD>(words)}, nullptr, 0, 0};
    std::vector<double> direct, guarded, sameFloat, ownFloat, entryCalls, faults;
    FaultRecord fault;
    for (int round = 0; round < rounds; ++round) {
        direct.push_back(NanosecondsPerCall(calls, [] { command(1, words); }));
        guarded.push_back(NanosecondsPerCall(calls, [&] { GuardedCall(CallCommand, nullptr, &fault); }));
        FloatControl same = HostFloat();
        sameFloat.push_back(NanosecondsPerCall(calls, [&] { GuardedCall(CallCommand, nullptr, &fault, &same); }));
        FloatControl own = OwnFloat();
        // The call leaves the words it was given, so they stay its own.
        ownFloat.push_back(NanosecondsPerCall(calls, [&] { GuardedCall(CallCommand, nullptr, &fault, &own); }));
        FloatControl plugin = HostFloat();
        entryCalls.push_back(
            NanosecondsPerCall(calls, [&] { CallPluginEntry(&entry, watched, &plugin, &fault); }));
        faults.push_back(NanosecondsPerCall(std::max(1, calls / 100), [&] { GuardedCall(Fault, nullptr, &fault); }));
    }
    printf("entry called directly:                     %8.1f ns\n", Median(direct));
    printf("the same through GuardedCall:              %8.1f ns\n", Median(guarded));
    printf("guard cost per call:                       %8.1f ns\n", Median(guarded) - Median(direct));
    printf("with a plug-in's float words, the host's:  %8.1f ns\n", Median(sameFloat));
    printf("with a plug-in's float words, its own:     %8.1f ns\n", Median(ownFloat));
    printf("as the host calls an entry point:          %8.1f ns\n", Median(entryCalls));
    printf("contained fault and way back:              %8.1f ns\n", Median(faults));
    return fault.code == EXCEPTION_ACCESS_VIOLATION ? 0 : 1;
}
