// The plot as an SVG document: text, lines and polylines, no bitmap, so a
// paper can scale it. Portable: the text is built in memory and written out
// by the caller.
#pragma once

#include <cstddef>

#include "plugins/plot/plot_paint.h"

// A growing text; failed once memory ran short.
struct SvgText {
    char* text = nullptr;  // malloc'd, NUL-terminated
    std::size_t length = 0;
    std::size_t capacity = 0;
    bool failed = false;
};

void FreeSvgText(SvgText* svg);

// The width of a text in the SVG's 12-pixel sans-serif font, on the wide
// side, so that labels spaced by it never touch.
int SvgTextWidth(const char* text);

// The plot of width x height as an SVG document into an empty svg; false
// when memory ran short (the text freed). problem as PaintPlot gives it.
bool WritePlotSvg(const PlotSpec& spec, int width, int height, SvgText* svg, char* problem, std::size_t problemSize);
