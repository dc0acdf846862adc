// The plot sample's logic that needs no window: reading a table of numbers,
// the ranges and nice tick marks of an axis, and the tick labels.
//
// Plain arrays and malloc only: the library's throwing containers would link
// the C++ unwinder into the DLL, and its frame registration keeps kernel
// handles and memory each time the plug-in is unloaded.
#pragma once

#include <cstddef>

// A table: one row a line, every row as many values. Fields are separated by
// commas when the first row has one (CSV), else by spaces and tabs. Empty
// lines and lines that start with '#' are skipped. An empty field or "nan"
// is a gap (a NaN value). The column names come from a first row of words
// (the CSV header) or else from the last '#' line before the first row when
// it has a word for every column.
struct PlotTable {
    int columns = 0;
    std::size_t rows = 0;
    double* values = nullptr;  // malloc'd: row after row, columns values each; NaN for a gap
    char* names = nullptr;     // malloc'd: a name for every column, each NUL-terminated; null without
    std::size_t Rows() const { return rows; }
    double At(std::size_t row, int column) const { return values[row * static_cast<std::size_t>(columns) + column]; }
};

// Gives back the table's values and names and leaves it empty.
void FreePlotTable(PlotTable* table);

// Reads the table from text into an empty table, which the caller frees;
// false with a reply in `error` that says where and why (a word that is no
// number, a row of another length, no numbers at all), the table left empty.
bool ReadPlotTable(const char* text, std::size_t size, PlotTable* table, char* error, std::size_t errorSize);

// The name the table gives a column, or null when it names none.
const char* PlotColumnName(const PlotTable& table, int column);

// The whole word as a finite number: "12x", "inf" and "" are none.
bool ReadNumberWord(const char* word, double* value);

constexpr int kMaxPlotTicks = 400;

// Tick marks of an axis from low to high into ticks (room for kMaxPlotTicks),
// their number the result: for a linear axis about `wanted` steps of 1, 2 or
// 5 times a power of ten; for a log axis every decade (and 2 and 5 within
// them when there are few decades). low < high; on a log axis both are above 0.
int NiceTicks(double low, double high, int wanted, bool log, double* ticks);

// Widens [low, high] to the tick marks around it, so that the data's
// extremes do not sit on the frame. Equal ends are spread apart first.
void NiceRange(double* low, double* high, int wanted, bool log);

// The label of a tick, with as many decimals as the step between ticks needs.
void TickLabel(double value, double step, char* label, std::size_t labelSize);
