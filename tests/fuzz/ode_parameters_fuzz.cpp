// The ODE solver with the parameters a user can type (m, r and N read from
// words as the plug-in reads them, a refused word keeping the value it had at
// load): it stays inside its grid,
// stops where it says, and counts the passes its limit allows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "plugins/pravix/ode_solver.h"
#include "plugins/pravix/parameter_words.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Word(FuzzedDataProvider& input)
{
    const std::string word = input.ConsumeRandomLengthString(40);
    return word.substr(0, word.find('\0'));
}

// A solve costs up to m x (N + 1) corrector passes by design (r 0 never
// converges): runs beyond this many are left out, not faults.
constexpr long long kMaxPasses = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    int m = 0;
    double r = 0.1;
    int limit = 10;
    ReadCountWord(Word(input).c_str(), &m);
    ReadRealWord(Word(input).c_str(), &r);
    ReadCountWord(Word(input).c_str(), &limit);
    const double h = 8.0 / m;
    const long long passesPerPoint = limit > 0 ? static_cast<long long>(limit) + 1 : 1;
    if (m > 200'000 || static_cast<long long>(m) * passesPerPoint > kMaxPasses)
        return 0;

    const int length = std::snprintf(nullptr, 0, kParameterLineFormat, m, h, r, limit);
    FUZZ_CHECK(ParameterLineFits(m, h, r, limit)
               == (length >= 0 && static_cast<std::size_t>(length) <= kMaxConsoleText));

    GridPoint* grid = CreateGrid(m);
    FUZZ_CHECK((grid == nullptr) == (m < 1));
    const SolveResult result = SolveGrid(grid, m, h, r, limit);
    if (grid == nullptr) {
        FUZZ_CHECK(result.stopIndex == 0 && !result.failed && result.failedPasses == 0);
        return 0;
    }
    FUZZ_CHECK(result.stopIndex >= 1 && result.stopIndex <= m);
    FUZZ_CHECK(result.failed == (result.stopIndex < m));
    FUZZ_CHECK(result.failed ? result.failedPasses == passesPerPoint : result.failedPasses == 0);
    FUZZ_CHECK(grid[0].y == 0.0 && grid[0].v == 0.0 && grid[0].passes == 0);
    for (int i = 1; i < m; ++i) {
        if (i < result.stopIndex) {
            FUZZ_CHECK(grid[i].passes >= 1 && grid[i].passes <= limit);
        } else {
            FUZZ_CHECK(grid[i].y == 0.0 && grid[i].v == 0.0 && grid[i].passes == 0);
        }
    }
    FreeGrid(grid);
    return 0;
}
