// The plot's layout and drawing, for any surface: the window's canvas and the
// SVG file both paint through a PlotPainter, so they show the same plot.
//
// The legend sits above the frame and never covers a curve; tick labels are
// thinned until they keep apart, so a small picture stays readable.
#pragma once

#include <cstddef>

#include "plugins/plot/plot_data.h"

constexpr int kPlotColours = 8;
constexpr int kMaxPlotFiles = 8;
constexpr int kMaxPlotColumns = 8;  // y columns
constexpr int kPlotLineHeight = 15; // pixels a line of the 12-pixel text takes

enum class PlotStyle { lines, points, both };

struct PlotAxis {
    bool automatic = true;
    double low = 0;
    double high = 1;
    bool log = false;
};

struct PlotFile {
    const char* name;  // as the user gave it, for the legend
    const PlotTable* table;
};

// What to plot. Texts are "" when not set.
struct PlotSpec {
    const PlotFile* files = nullptr;
    int fileCount = 0;
    int xColumn = 0;                  // 0-based
    const int* yColumns = nullptr;    // 0-based
    int yCount = 0;
    PlotAxis x;
    PlotAxis y;
    const char* title = "";
    const char* xLabel = "";
    const char* yLabel = "";
    const unsigned* colours = nullptr;  // kPlotColours as 0xRRGGBB; curve i takes colour i % kPlotColours
    PlotStyle style = PlotStyle::lines;
};

struct PlotPoint {
    int x;
    int y;
};

struct PlotBox {
    int left, top, right, bottom;  // right and bottom exclusive
};

enum class PlotAlign { left, centre, right };

// The operations of a surface. Colours are 0xRRGGBB; a text's y is its top,
// a vertical text (read from bottom to top) is centred on (x, y).
struct PlotPainter {
    void* context;
    int (*textWidth)(void* context, const char* text);
    void (*line)(void* context, PlotPoint from, PlotPoint to, unsigned colour, int width);
    void (*polyline)(void* context, const PlotPoint* points, int count, unsigned colour);
    void (*marker)(void* context, PlotPoint at, unsigned colour);
    void (*text)(void* context, PlotPoint at, const char* text, PlotAlign align, bool vertical, unsigned colour);
    // Curves and markers after this stay inside box; null ends that.
    void (*clip)(void* context, const PlotBox* box);
};

// Paints the plot on a width x height surface already filled white. Null, or
// when there is nothing to plot problem, holding the reason, which is also
// painted in the middle.
const char* PaintPlot(const PlotSpec& spec, int width, int height, const PlotPainter& painter, char* problem,
                      std::size_t problemSize);

// The text of curve `curve` (0-based, file after file) in the legend: the
// column's name from its table or "column N", and the file's name without
// its folder when the plot has more than one file.
void CurveName(const PlotSpec& spec, int curve, char* name, std::size_t nameSize);

// Ticks of an axis whose labels keep apart in `pixels` along it: fewer steps,
// then every second, third... tick. Horizontal labels need their width and a
// gap; vertical ones a line. The count of ticks in `ticks` (room for
// kMaxPlotTicks).
int FitTicks(double low, double high, bool log, int pixels, bool horizontal, const PlotPainter& painter,
             double* ticks);
