// The file "data" that Pravix writes for a grid, tolerance and iteration
// limit, computed here on its own, byte for byte.
#pragma once

#include <string>

std::string ExpectedPravixData(int m, double r, int n);
