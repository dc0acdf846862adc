// Pravix: solves a small ODE system on a grid and writes the result to "data".
#include "sdk/kalvos_plugin.h"
#include "plugins/pravix/ode_solver.h"
#include "plugins/pravix/parameter_words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Settings and grid kept between commands: m builds the grid, r and N change only how the next s
// solves it.
struct PravixState {
    int m = 0;
    double h = 0.0;
    double r = 0.1;
    int N = 10;
    GridPoint* grid = nullptr;  // m points when set
    HostServiceTable* services = nullptr;
};

PravixState state;

const char* const kWrongTokenCount = "Error! Wrong number of tokens.";
const char* const kWrongToken = "Error! A wrong token.";

void Say(const char* text) { state.services->WriteConsoleText(KALVOS_CONSOLE_APPEND, text); }

void PrintParameterLine()
{
    // Measured first, because the host formats into a buffer of fixed size.
    if (ParameterLineFits(state.m, state.h, state.r, state.N)) {
        state.services->WriteConsoleFormatted(KALVOS_CONSOLE_APPEND, kParameterLineFormat, state.m, state.h, state.r,
                                              state.N);
        return;
    }
    // A huge r would overrun the host's formatting buffer: hand over a cut copy.
    char line[kMaxConsoleText + 1];
    std::snprintf(line, sizeof line, kParameterLineFormat, state.m, state.h, state.r, state.N);
    Say(line);
}

// The old grid is freed before the new one is made, so its results are gone even if the allocation
// fails. The grid is then null and SolveAndSave refuses to run.
void SetGridSize(int count)
{
    state.m = count;
    FreeGrid(state.grid);
    state.grid = CreateGrid(count);
    if (state.grid == nullptr && count >= 1)
        Say("Error! The grid could not be allocated.");
    // With m = 100 the step is 0.08 and the last point lies at 99 * 0.08 = 7.92, one step short of
    // 8.
    state.h = 8.0 / count;
    PrintParameterLine();
}

// The rows go to a sibling first, which takes the old file's place only when
// every byte is written: a full disk or a read-only file leaves the old data.
void SaveRows(int rowCount)
{
    const char* const sibling = "data~";
    FILE* file = std::fopen(sibling, "wb");
    if (file == nullptr) {
        Say("Error! The file data could not be created.");
        return;
    }
    bool written = true;
    for (int j = 0; j < rowCount && written; ++j) {
        const GridPoint& point = state.grid[j];
        written = state.services->WriteFileFormatted(file, kRowFormat, j * state.h, point.y, point.v, point.passes) > 0;
    }
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !MoveFileExA(sibling, kDataFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(sibling);
        Say("Error! The file data could not be written; the old one is kept.");
        return;
    }
    Say("File saved.");
}

void SolveAndSave()
{
    if (state.grid == nullptr) {
        Say("Error! No grid: give m with a count of at least 1.");
        return;
    }
    // Solving again needs no reset: point 0 keeps its zeros, and each later point is computed from
    // the one before it.
    const SolveResult result = SolveGrid(state.grid, state.m, state.h, state.r, state.N);
    if (result.failed)
        Say("Error! More iterations needed.");
    // After a failure stopIndex is the failing point's index, so the rows before it are still
    // saved and no stale ones follow.
    SaveRows(result.stopIndex);
}

bool IsCommandWord(const char* word)
{
    return std::strcmp(word, "m") == 0 || std::strcmp(word, "r") == 0 || std::strcmp(word, "N") == 0
           || std::strcmp(word, "s") == 0;
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    state.services = services;
    services->ShowCanvasOrConsole(0);
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    FreeGrid(state.grid);
    state.grid = nullptr;
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count < 1)
        return nullptr;
    const char* command = words[0];
    if (!IsCommandWord(command))
        return kWrongToken;
    const int expected = std::strcmp(command, "s") == 0 ? 1 : 2;
    if (count != expected)
        return kWrongTokenCount;

    // A word that is not wholly a number is refused and the value kept: read
    // as 0 it would make the next s write a wrong result over the data.
    if (std::strcmp(command, "m") == 0) {
        int count = 0;
        if (!ReadCountWord(words[1], &count))
            return kWrongToken;
        SetGridSize(count);
    } else if (std::strcmp(command, "r") == 0) {
        if (!ReadRealWord(words[1], &state.r))
            return kWrongToken;
        PrintParameterLine();
    } else if (std::strcmp(command, "N") == 0) {
        if (!ReadCountWord(words[1], &state.N))
            return kWrongToken;
        PrintParameterLine();
    } else {
        SolveAndSave();
    }
    return nullptr;
}
