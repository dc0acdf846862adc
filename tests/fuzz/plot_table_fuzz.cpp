// ReadPlotTable over any bytes: a table it reads has a row for every line
// that is neither blank nor a '#' line (less a header row of names), every
// value a finite number or a gap, and a name for each column or none; a
// table it refuses is left empty with a reply that says why. The layout and
// the SVG writer then take any table it read.
#include <cmath>
#include <cstring>
#include <string>

#include "plugins/plot/plot_data.h"
#include "plugins/plot/plot_svg.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Lines with a field: neither blank nor a comment.
std::size_t RowLines(const char* text, std::size_t size)
{
    std::size_t rows = 0;
    std::size_t at = 0;
    while (at < size) {
        std::size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        std::size_t first = at;
        while (first < end && IsBlank(text[first]))
            ++first;
        rows += first < end && text[first] != '#';
        at = end + 1;
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    PlotTable table;
    char error[160];
    std::memset(error, 'x', sizeof error);
    if (!ReadPlotTable(text, size, &table, error, sizeof error)) {
        FUZZ_CHECK(table.values == nullptr && table.names == nullptr && table.rows == 0 && table.columns == 0);
        FUZZ_CHECK(std::memchr(error, '\0', sizeof error) != nullptr && error[0] != '\0');
        return 0;
    }
    FUZZ_CHECK(table.columns >= 1 && table.rows >= 1 && table.values != nullptr);
    const std::size_t lines = RowLines(text, size);
    FUZZ_CHECK(table.rows == lines || (table.rows + 1 == lines && table.names != nullptr));
    for (std::size_t i = 0; i < table.rows * static_cast<std::size_t>(table.columns); ++i)
        FUZZ_CHECK(std::isnan(table.values[i]) || std::isfinite(table.values[i]));
    if (table.names != nullptr)
        for (int column = 0; column < table.columns; ++column)
            FUZZ_CHECK(PlotColumnName(table, column) != nullptr);

    const PlotFile files[] = {{"fuzz", &table}};
    int yColumns[] = {table.columns > 1 ? 1 : 0, 0};
    const unsigned colours[kPlotColours] = {};
    PlotSpec spec;
    spec.files = files;
    spec.fileCount = 1;
    spec.yColumns = yColumns;
    spec.yCount = 2;
    spec.colours = colours;
    spec.style = PlotStyle::both;
    SvgText svg;
    char problem[260];
    FUZZ_CHECK(WritePlotSvg(spec, 320, 240, &svg, problem, sizeof problem));
    FUZZ_CHECK(std::strlen(svg.text) == svg.length);
    FreeSvgText(&svg);
    FreePlotTable(&table);
    return 0;
}
