// The leak arithmetic of the validator: what it counts, whether counts taken
// after cycles of the same work grow with the work, and what the static
// runtime of the plug-in's toolchain may cost a cycle. Portable: plain
// numbers in, texts out.
#pragma once
#include <iterator>
#include <string>
#include <vector>

// A count taken after cycles of the same work.
struct CountSample {
    int cycle;
    double value;
};

// Growth counts as a leak when it rises from the first sample to the middle
// one and again to the last, by at least minimumPerCycle a cycle from the
// middle on beyond allowedPerCycle (what the static runtime costs a cycle),
// so an object made once on first use is not one. Returns that growth per
// cycle less the allowance, 0 when there is no leak.
double LeakPerCycle(const std::vector<CountSample>& samples, double minimumPerCycle, double allowedPerCycle = 0);
// The growth per cycle from the middle sample to the last, whatever it is.
double GrowthPerCycle(const std::vector<CountSample>& samples);

// The static runtime of the toolchain that a plug-in's image carries, known
// by the texts each leaves in it: its loads and unloads cost kernel handles
// and memory of their own (winpthreads' record of the calling thread, the
// Fortran runtime's locks), which the validator measures on a reference DLL
// with the same runtime and does not count.
enum class StaticRuntime { None, Cpp, Fortran };
StaticRuntime StaticRuntimeOf(const std::vector<unsigned char>& image);
// The reference DLL beside kalvos-check.exe, and the runtime's name.
const char* RuntimeReference(StaticRuntime runtime);
const char* RuntimeName(StaticRuntime runtime);

// What a process holds, counted before and after the plug-in's work.
struct ResourceCounts {
    double gdiObjects = 0;
    double userObjects = 0;
    double kernelHandles = 0;
    double privateBytes = 0;
};

enum class ResourceKind { GdiObjects, UserObjects, KernelHandles, PrivateBytes };
inline constexpr ResourceKind kResourceKinds[] = {ResourceKind::GdiObjects, ResourceKind::UserObjects,
                                                  ResourceKind::KernelHandles, ResourceKind::PrivateBytes};

double CountOf(const ResourceCounts& counts, ResourceKind kind);
double& CountOfKind(ResourceCounts& counts, ResourceKind kind);
inline std::vector<ResourceKind> AllKinds() { return {std::begin(kResourceKinds), std::end(kResourceKinds)}; }
const char* KindName(ResourceKind kind);
// The least growth per cycle that counts as a leak of that kind.
double LeakThreshold(ResourceKind kind);
// "3 GDI objects", "64.0 KB of private memory"
std::string DescribeAmount(ResourceKind kind, double amount);

// The least growth per cycle that counts as a leak, for each kind.
using LeakMinimum = double (*)(ResourceKind kind);

// What grew with the work in counts taken after the given cycles, one text
// for all kinds ("" when nothing did): "2.0 kernel handles leak a cycle (from
// ... after 10 to ... after 50)".
std::string DescribeLeaks(const std::vector<ResourceCounts>& counts, const std::vector<int>& cycles, const char* unit,
                          const std::vector<ResourceKind>& kinds = {std::begin(kResourceKinds),
                                                                    std::end(kResourceKinds)},
                          LeakMinimum minimumPerCycle = LeakThreshold, const ResourceCounts& allowedPerCycle = {});
// Samples of one kind after the cycles they were taken after.
std::vector<CountSample> SamplesOf(const std::vector<ResourceCounts>& counts, const std::vector<int>& cycles,
                                   ResourceKind kind);

// A command that adds GDI or USER objects every time it runs, after its
// first run, leaks: growth[i] holds what command i added in each pass, names
// its names. "" when none does, else "command 1 \"x\" leaks 1.0 GDI objects
// each time it runs; ...".
std::string DescribeCommandLeaks(const std::vector<std::vector<ResourceCounts>>& growth,
                                 const std::vector<std::string>& names);
