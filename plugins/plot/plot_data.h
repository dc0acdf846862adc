// The plot sample's logic that needs no window: reading a table of numbers,
// the ranges and nice tick marks of an axis, and the tick labels.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A whitespace-separated table: one row a line, every row as many numbers.
// Empty lines and lines that start with '#' are skipped.
struct PlotTable {
    int columns = 0;
    std::vector<double> values;  // row after row, columns values each
    std::size_t Rows() const { return columns > 0 ? values.size() / static_cast<std::size_t>(columns) : 0; }
    double At(std::size_t row, int column) const { return values[row * static_cast<std::size_t>(columns) + column]; }
};

// Reads the table from text; false with a reply that says where and why
// (a word that is no number, a row of another length, no numbers at all).
bool ReadPlotTable(const char* text, std::size_t size, PlotTable* table, std::string* error);

// The whole word as a number: "12x" and "" are none.
bool ReadNumberWord(const char* word, double* value);

// Tick marks of an axis from low to high: for a linear axis about `wanted`
// steps of 1, 2 or 5 times a power of ten; for a log axis every decade
// (and 2 and 5 within them when there are few decades). low < high; on a log
// axis both are above 0.
std::vector<double> NiceTicks(double low, double high, int wanted, bool log);

// Widens [low, high] to the tick marks around it, so that the data's
// extremes do not sit on the frame. Equal ends are spread apart first.
void NiceRange(double* low, double* high, int wanted, bool log);

// The label of a tick, with as many decimals as the step between ticks needs.
std::string TickLabel(double value, double step);
