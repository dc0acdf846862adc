// What the validator's child process holds, counted before and after the
// plug-in's work so that a growth with the work shows as a leak.
#pragma once
#include <iterator>
#include <string>
#include <vector>

#include "checker/run_plan.h"

struct ResourceCounts {
    double gdiObjects = 0;
    double userObjects = 0;
    double kernelHandles = 0;
    double privateBytes = 0;
};

enum class ResourceKind { GdiObjects, UserObjects, KernelHandles, PrivateBytes };
inline constexpr ResourceKind kResourceKinds[] = {ResourceKind::GdiObjects, ResourceKind::UserObjects,
                                                  ResourceKind::KernelHandles, ResourceKind::PrivateBytes};

ResourceCounts CountResources();
// GDI and USER objects alone (the rest 0), cheap enough for every command:
// kernel handles take a call to the Wine server for each value probed, and
// private memory a walk of every heap.
ResourceCounts CountGuiObjects();
// The most memory the process has had committed, as the system counts it;
// 0 where it does not (Wine's figure stays near the start's).
double PeakCommittedBytes();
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
