#include "tests/win/support/leak_check.h"

#include <vector>

std::string LeaksOver(int warmUp, int cycles, const std::function<void(int)>& cycle, LeakMinimum minimumPerCycle)
{
    for (int i = 0; i < warmUp; ++i)
        cycle(i);
    // Six samples, the first after a sixth of the cycles: the judging takes
    // its rate from the middle one on.
    constexpr int kSamples = 6;
    std::vector<ResourceCounts> counts;
    std::vector<int> after;
    int done = 0;
    for (int sample = 1; sample <= kSamples; ++sample) {
        const int until = cycles * sample / kSamples;
        for (; done < until; ++done)
            cycle(warmUp + done);
        counts.push_back(CountResources());
        after.push_back(done);
    }
    return DescribeLeaks(counts, after, "a cycle", {std::begin(kResourceKinds), std::end(kResourceKinds)},
                         minimumPerCycle);
}
