// Solver of the Pravix plug-in: y' = v, v' = -sin t with y = v = 0 at t = 0,
// on the uniform grid t_i = i * h. Portable: no window, no host services.
#ifndef PRAVIX_ODE_SOLVER_H
#define PRAVIX_ODE_SOLVER_H

#include <cstddef>

// One grid point; a new grid is all zeros, which are the initial values.
struct GridPoint {
    double y;
    double v;
    int passes;  // corrector passes used here (0 for the first point)
};

// Where an integration stopped: stopIndex is the number of valid points
// (the grid size when it ran to the end, else the failing point's index).
struct SolveResult {
    int stopIndex;
    bool failed;
    long long failedPasses;  // passes computed at the failing point, else 0
};

// Console and file texts of the plug-in.
inline constexpr const char* kParameterLineFormat = "m = %d,  h = %8.5f,  r = %6.4f,  N = %d";
inline constexpr const char* kRowFormat = "\r\n%8.5f  %8.5f %8.5f  %d";
inline constexpr const char* kDataFileName = "data";

// The host cuts a formatted console text at this many characters (KALVOS_TEXT_SIZE - 1).
inline constexpr std::size_t kMaxConsoleText = 259;

// A zeroed grid of count points, or null when count < 1 or it cannot be
// allocated. Release with FreeGrid.
GridPoint* CreateGrid(int count);
void FreeGrid(GridPoint* grid);

// Integrates over grid[1 .. count-1] with step h, corrector tolerance r and
// iteration limit maxPasses. A point whose corrector needs more than
// maxPasses passes stops the integration; it and the points after it are left
// untouched. At most maxPasses + 1 passes are computed at a point; with a
// limit of 0 or below exactly one is, so the integration stops at grid[1].
// Touches only grid[0 .. count-1]; a null grid or count < 1 does nothing.
SolveResult SolveGrid(GridPoint* grid, int count, double h, double r, int maxPasses);

// Whether the parameter line of these values fits the host's console buffer.
bool ParameterLineFits(int m, double h, double r, int maxPasses);

#endif
