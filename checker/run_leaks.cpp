/*
 * Decides from counts taken at intervals whether repeated work leaks, and words the findings.
 * Counts and cycle numbers are paired into samples for one kind of resource, the samples are
 * reduced to a growth per cycle, and a growth that passes the kind's threshold becomes a phrase in
 * the message. Single commands are judged differently, by the smallest amount they added in any
 * pass after the first. Nothing here keeps state between calls, and an empty text means that no
 * leak was found.
 */
#include "checker/run_leaks.h"

#include <algorithm>
#include <cstdio>

// The middle sample is the one at index size / 2: the third of five, and also the third of four.
// Values of 100, 120 and 160 after 10, 30 and 50 cycles give (160 - 120) / 20 = 2 a cycle. The
// result is negative when the count falls.
double GrowthPerCycle(const std::vector<CountSample>& samples)
{
    if (samples.size() < 3)
        return 0;
    const CountSample& middle = samples[samples.size() / 2];
    const CountSample& last = samples.back();
    // Samples must be in rising order of cycles; the check also keeps equal cycle numbers from
    // dividing by zero.
    return last.cycle > middle.cycle ? (last.value - middle.value) / (last.cycle - middle.cycle) : 0;
}

namespace {

// The text has to be plain ASCII: where char is signed, a character above 0x7F compares as a
// negative number and never equals an image byte.
bool Holds(const std::vector<unsigned char>& image, const std::string& text)
{
    return std::search(image.begin(), image.end(), text.begin(), text.end()) != image.end();
}

}  // namespace

StaticRuntime StaticRuntimeOf(const std::vector<unsigned char>& image)
{
    // libgfortran reads its GFORTRAN_* settings at start; winpthreads names
    // its sources in its checks. The Fortran runtime brings winpthreads too.
    if (Holds(image, "GFORTRAN_STDOUT_UNIT"))
        return StaticRuntime::Fortran;
    if (Holds(image, "winpthreads"))
        return StaticRuntime::Cpp;
    return StaticRuntime::None;
}

// For None the answer is an empty string, not a null pointer, so it can go straight into a
// std::string.
const char* RuntimeReference(StaticRuntime runtime)
{
    return runtime == StaticRuntime::Fortran ? "kalvos-check-fortran.dll"
           : runtime == StaticRuntime::Cpp   ? "kalvos-check-cpp.dll"
                                             : "";
}

const char* RuntimeName(StaticRuntime runtime)
{
    return runtime == StaticRuntime::Fortran ? "the static Fortran runtime"
           : runtime == StaticRuntime::Cpp   ? "the static C++ runtime (libgcc's unwinder and winpthreads)"
                                             : "";
}

// Both halves must rise, which sorts out one-time costs: 100, 140, 140 gives 0 however large the
// first step is. With 100, 120, 160 after 10, 30 and 50 cycles and an allowance of 0.5, the growth
// of 2 becomes 1.5, which is returned if the minimum is no higher.
double LeakPerCycle(const std::vector<CountSample>& samples, double minimumPerCycle, double allowedPerCycle)
{
    if (samples.size() < 3)
        return 0;
    const CountSample& first = samples.front();
    const CountSample& middle = samples[samples.size() / 2];
    const CountSample& last = samples.back();
    // Written as negated comparisons, so a value that is not a number also ends as no leak.
    if (last.cycle <= middle.cycle || !(middle.value > first.value) || !(last.value > middle.value))
        return 0;
    // The rate from the middle on: what is made once in the first cycles
    // does not count.
    const double perCycle = GrowthPerCycle(samples) - allowedPerCycle;
    return perCycle >= minimumPerCycle ? perCycle : 0;
}

// The reference points into the caller's counts, so writing through it changes them, and it must
// not outlive them.
double& CountOfKind(ResourceCounts& counts, ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::GdiObjects:
        return counts.gdiObjects;
    case ResourceKind::UserObjects:
        return counts.userObjects;
    case ResourceKind::KernelHandles:
        return counts.kernelHandles;
    // Leaves the switch for the return below it, which also gives a value outside the enumeration
    // a field to refer to.
    case ResourceKind::PrivateBytes:
        break;
    }
    return counts.privateBytes;
}

double CountOf(const ResourceCounts& counts, ResourceKind kind)
{
    // Casting const away lets both functions share one switch. It does no harm because the field
    // is only read and is returned by value.
    return CountOfKind(const_cast<ResourceCounts&>(counts), kind);
}

const char* KindName(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::GdiObjects:
        return "GDI objects";
    case ResourceKind::UserObjects:
        return "USER objects";
    case ResourceKind::KernelHandles:
        return "kernel handles";
    case ResourceKind::PrivateBytes:
        return "private memory";
    }
    return "";
}

double LeakThreshold(ResourceKind kind)
{
    // Objects and handles: one in two cycles. Memory: the heap grows in
    // steps of its own, so only a kilobyte a cycle counts.
    return kind == ResourceKind::PrivateBytes ? 1024.0 : 0.5;
}

// One decimal is printed for each kind: 3 GDI objects read "3.0 GDI objects", and 65536 bytes read
// "64.0 KB of private memory".
std::string DescribeAmount(ResourceKind kind, double amount)
{
    char text[64];
    if (kind == ResourceKind::PrivateBytes)
        std::snprintf(text, sizeof text, "%.1f KB of private memory", amount / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f %s", amount, KindName(kind));
    return text;
}

std::vector<CountSample> SamplesOf(const std::vector<ResourceCounts>& counts, const std::vector<int>& cycles,
                                   ResourceKind kind)
{
    std::vector<CountSample> samples;
    // The loop runs over counts and indexes cycles alongside, so cycles must have at least as many
    // entries.
    for (std::size_t i = 0; i < counts.size(); ++i)
        samples.push_back({cycles[i], CountOf(counts[i], kind)});
    return samples;
}

std::string DescribeLeaks(const std::vector<ResourceCounts>& counts, const std::vector<int>& cycles, const char* unit,
                          const std::vector<ResourceKind>& kinds, LeakMinimum minimumPerCycle,
                          const ResourceCounts& allowedPerCycle)
{
    std::string leaks;
    for (ResourceKind kind : kinds) {
        const std::vector<CountSample> samples = SamplesOf(counts, cycles, kind);
        const double perCycle = LeakPerCycle(samples, minimumPerCycle(kind), CountOf(allowedPerCycle, kind));
        // Comparing with exactly 0 is sound, since LeakPerCycle returns a literal 0 for no leak.
        // Any other answer implies at least three samples, so front() and back() below exist.
        if (perCycle == 0)
            continue;
        leaks += (leaks.empty() ? "" : "; ") + DescribeAmount(kind, perCycle) + " leak " + unit + " (from "
                 + DescribeAmount(kind, samples.front().value) + " after " + std::to_string(samples.front().cycle)
                 + " to " + DescribeAmount(kind, samples.back().value) + " after "
                 + std::to_string(samples.back().cycle) + ")";
    }
    return leaks;
}

std::string DescribeCommandLeaks(const std::vector<std::vector<ResourceCounts>>& growth,
                                 const std::vector<std::string>& names)
{
    std::string leaks;
    for (std::size_t i = 0; i < growth.size() && i < names.size(); ++i) {
        // The first pass is left out because it may make objects that are kept for later runs, so
        // at least two passes are needed to judge a command.
        if (growth[i].size() < 2)
            continue;
        for (ResourceKind kind : {ResourceKind::GdiObjects, ResourceKind::UserObjects}) {
            // The smallest later amount decides, so one pass that adds nothing clears the command:
            // 5, 1, 2 reports 1 each time, while 5, 1, 0 reports nothing.
            double least = CountOf(growth[i][1], kind);
            for (std::size_t pass = 2; pass < growth[i].size(); ++pass)
                least = std::min(least, CountOf(growth[i][pass], kind));
            if (least >= 1) {
                leaks += (leaks.empty() ? "" : "; ") + names[i] + " leaks " + DescribeAmount(kind, least)
                         + " each time it runs";
            }
        }
    }
    return leaks;
}
