#include "plugins/plot/plot_paint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTicksWanted = 6;
constexpr int kLabelGap = 8;      // pixels between two tick labels side by side
constexpr int kLegendSample = 18;  // the stroke before a legend entry's text
constexpr int kLegendGap = 12;    // between legend entries
constexpr unsigned kGridColour = 0xDEDEDE;
constexpr unsigned kTextColour = 0x202020;
constexpr unsigned kProblemColour = 0xA00000;

struct Frame {
    PlotBox area;  // the plot's inside
    double xLow, xHigh, yLow, yHigh;
    bool xLog, yLog;
};

double Scaled(double value, bool log) { return log ? std::log10(value) : value; }

int ToX(const Frame& f, double value)
{
    const double t =
        (Scaled(value, f.xLog) - Scaled(f.xLow, f.xLog)) / (Scaled(f.xHigh, f.xLog) - Scaled(f.xLow, f.xLog));
    return f.area.left + static_cast<int>(std::lround(t * (f.area.right - 1 - f.area.left)));
}

int ToY(const Frame& f, double value)
{
    const double t =
        (Scaled(value, f.yLog) - Scaled(f.yLow, f.yLog)) / (Scaled(f.yHigh, f.yLog) - Scaled(f.yLow, f.yLog));
    return f.area.bottom - 1 - static_cast<int>(std::lround(t * (f.area.bottom - 1 - f.area.top)));
}

// Far outside points would overflow int: they are held a little outside the
// surface, where the clip cuts them off.
int Held(double pixel)
{
    if (!(pixel >= -100000))
        return -100000;  // NaN too
    return pixel > 100000 ? 100000 : static_cast<int>(pixel);
}

PlotPoint ToPoint(const Frame& f, double x, double y)
{
    const double tx =
        (Scaled(x, f.xLog) - Scaled(f.xLow, f.xLog)) / (Scaled(f.xHigh, f.xLog) - Scaled(f.xLow, f.xLog));
    const double ty =
        (Scaled(y, f.yLog) - Scaled(f.yLow, f.yLog)) / (Scaled(f.yHigh, f.yLog) - Scaled(f.yLow, f.yLog));
    return {Held(f.area.left + std::round(tx * (f.area.right - 1 - f.area.left))),
            Held(f.area.bottom - 1 - std::round(ty * (f.area.bottom - 1 - f.area.top)))};
}

bool Shown(double value, bool log) { return !std::isnan(value) && (!log || value > 0); }

// The data's extent on one axis over the chosen columns of every file; false
// without a value that the axis can show.
bool Extent(const PlotSpec& spec, const int* columns, int count, bool log, double* low, double* high)
{
    bool any = false;
    for (int file = 0; file < spec.fileCount; ++file) {
        const PlotTable& table = *spec.files[file].table;
        for (int i = 0; i < count; ++i) {
            if (columns[i] >= table.columns)
                continue;
            for (std::size_t row = 0; row < table.Rows(); ++row) {
                const double v = table.At(row, columns[i]);
                if (!Shown(v, log))
                    continue;
                *low = any && *low < v ? *low : v;
                *high = any && *high > v ? *high : v;
                any = true;
            }
        }
    }
    return any;
}

// A range whose width a double holds; the axis maps through that width.
const char* Spannable(double low, double high, const char* name, char* problem, std::size_t problemSize)
{
    if (std::isfinite(high - low))
        return nullptr;
    std::snprintf(problem, problemSize, "The %s values span more than a number can hold.", name);
    return problem;
}

// The range an axis shows: the one chosen, or the data's widened to ticks.
const char* AxisRange(const PlotSpec& spec, const PlotAxis& choice, const int* columns, int count, const char* name,
                      double* low, double* high, char* problem, std::size_t problemSize)
{
    if (!choice.automatic) {
        *low = choice.low;
        *high = choice.high;
        if (choice.log && *low <= 0) {
            std::snprintf(problem, problemSize, "The %s range must be above 0 for a log scale.", name);
            return problem;
        }
        return Spannable(*low, *high, name, problem, problemSize);
    }
    if (!Extent(spec, columns, count, choice.log, low, high)) {
        if (choice.log)
            std::snprintf(problem, problemSize, "No %s value is above 0, so the log scale has nothing to show.", name);
        else
            std::snprintf(problem, problemSize, "No %s value to plot: every one is a gap.", name);
        return problem;
    }
    NiceRange(low, high, kTicksWanted, choice.log);
    return Spannable(*low, *high, name, problem, problemSize);
}

double LabelStep(const double* ticks, int count, int i, bool log)
{
    if (log)
        return ticks[i];
    return count > 1 ? ticks[1] - ticks[0] : 1;
}

// Whether the labels of these ticks keep apart along `pixels`.
bool LabelsKeepApart(const double* ticks, int count, double low, double high, bool log, int pixels,
                     bool horizontal, const PlotPainter& painter)
{
    if (count <= 1)
        return true;
    const double span = Scaled(high, log) - Scaled(low, log);
    int previousCentre = 0;
    int previousHalf = 0;
    for (int i = 0; i < count; ++i) {
        const int centre = static_cast<int>(std::lround((Scaled(ticks[i], log) - Scaled(low, log)) / span * pixels));
        char label[48];
        TickLabel(ticks[i], LabelStep(ticks, count, i, log), label, sizeof label);
        const int half = horizontal ? (painter.textWidth(painter.context, label) + kLabelGap) / 2 : kPlotLineHeight / 2 + 1;
        if (i > 0 && centre - previousCentre < half + previousHalf)
            return false;
        previousCentre = centre;
        previousHalf = half;
    }
    return true;
}

void Text(const PlotPainter& p, int x, int y, const char* text, PlotAlign align, unsigned colour)
{
    p.text(p.context, {x, y}, text, align, false, colour);
}

int TextWidth(const PlotPainter& p, const char* text) { return p.textWidth(p.context, text); }

int CurveCount(const PlotSpec& spec) { return spec.fileCount * spec.yCount; }

// Cuts the text and ends it with "..." until it is at most width wide.
void CutToWidth(const PlotPainter& painter, char* text, int width)
{
    std::size_t length = std::strlen(text);
    if (TextWidth(painter, text) <= width)
        return;
    while (length > 0) {
        --length;
        std::memcpy(text + length, "...", 4);
        if (TextWidth(painter, text) <= width)
            return;
    }
}

// Legend entries flow in rows across [left, right); the rows they take.
int LegendRows(const PlotSpec& spec, const PlotPainter& painter, int left, int right, bool draw, int top)
{
    int rows = 0;
    int x = right;  // the first entry starts a row
    for (int curve = 0; curve < CurveCount(spec); ++curve) {
        char name[160];
        CurveName(spec, curve, name, sizeof name);
        CutToWidth(painter, name, right - left - kLegendSample - 4);
        const int width = kLegendSample + 4 + TextWidth(painter, name);
        if (x + width > right && x > left) {
            ++rows;
            x = left;
        }
        if (draw) {
            const int y = top + (rows - 1) * kPlotLineHeight;
            const unsigned colour = spec.colours[curve % kPlotColours];
            const int middle = y + kPlotLineHeight / 2;
            if (spec.style != PlotStyle::points)
                painter.line(painter.context, {x, middle}, {x + kLegendSample, middle}, colour, 2);
            if (spec.style != PlotStyle::lines)
                painter.marker(painter.context, {x + kLegendSample / 2, middle}, colour);
            Text(painter, x + kLegendSample + 4, y, name, PlotAlign::left, kTextColour);
        }
        x += width + kLegendGap;
    }
    return rows;
}

void PaintGridAndTicks(const Frame& f, const PlotPainter& p)
{
    double ticks[kMaxPlotTicks];
    char label[48];
    const int xTicks = FitTicks(f.xLow, f.xHigh, f.xLog, f.area.right - 1 - f.area.left, true, p, ticks);
    for (int i = 0; i < xTicks; ++i) {
        const int px = ToX(f, ticks[i]);
        p.line(p.context, {px, f.area.top}, {px, f.area.bottom - 1}, kGridColour, 1);
        TickLabel(ticks[i], LabelStep(ticks, xTicks, i, f.xLog), label, sizeof label);
        Text(p, px, f.area.bottom + 3, label, PlotAlign::centre, kTextColour);
    }
    const int yTicks = FitTicks(f.yLow, f.yHigh, f.yLog, f.area.bottom - 1 - f.area.top, false, p, ticks);
    for (int i = 0; i < yTicks; ++i) {
        const int py = ToY(f, ticks[i]);
        p.line(p.context, {f.area.left, py}, {f.area.right - 1, py}, kGridColour, 1);
        TickLabel(ticks[i], LabelStep(ticks, yTicks, i, f.yLog), label, sizeof label);
        Text(p, f.area.left - 5, py - kPlotLineHeight / 2, label, PlotAlign::right, kTextColour);
    }
}

// The widest y tick label, for the margin left of the frame.
int WidestYLabel(const Frame& f, int pixels, const PlotPainter& p)
{
    double ticks[kMaxPlotTicks];
    char label[48];
    const int count = FitTicks(f.yLow, f.yHigh, f.yLog, pixels, false, p, ticks);
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        TickLabel(ticks[i], LabelStep(ticks, count, i, f.yLog), label, sizeof label);
        const int width = TextWidth(p, label);
        widest = width > widest ? width : widest;
    }
    return widest;
}

void PaintCurves(const PlotSpec& spec, const Frame& f, const PlotPainter& p)
{
    std::size_t most = 0;
    for (int file = 0; file < spec.fileCount; ++file)
        most = spec.files[file].table->Rows() > most ? spec.files[file].table->Rows() : most;
    // One point a row at most: room for the longest run of any curve.
    PlotPoint* points = static_cast<PlotPoint*>(std::malloc((most > 0 ? most : 1) * sizeof(PlotPoint)));
    if (points == nullptr)
        return;
    p.clip(p.context, &f.area);
    for (int file = 0; file < spec.fileCount; ++file) {
        const PlotTable& table = *spec.files[file].table;
        for (int k = 0; k < spec.yCount; ++k) {
            const int column = spec.yColumns[k];
            if (column >= table.columns || spec.xColumn >= table.columns)
                continue;
            const unsigned colour = spec.colours[(file * spec.yCount + k) % kPlotColours];
            int count = 0;
            // A gap, or a point a log axis cannot show, breaks the line.
            auto flush = [&] {
                if (spec.style != PlotStyle::points && count > 1)
                    p.polyline(p.context, points, count, colour);
                count = 0;
            };
            for (std::size_t row = 0; row < table.Rows(); ++row) {
                const double x = table.At(row, spec.xColumn);
                const double y = table.At(row, column);
                if (!Shown(x, f.xLog) || !Shown(y, f.yLog)) {
                    flush();
                    continue;
                }
                points[count] = ToPoint(f, x, y);
                if (spec.style != PlotStyle::lines)
                    p.marker(p.context, points[count], colour);
                ++count;
            }
            flush();
        }
    }
    p.clip(p.context, nullptr);
    std::free(points);
}

void PaintFrame(const Frame& f, const PlotPainter& p)
{
    const PlotBox& a = f.area;
    const unsigned black = 0x000000;
    p.line(p.context, {a.left, a.top}, {a.right - 1, a.top}, black, 1);
    p.line(p.context, {a.right - 1, a.top}, {a.right - 1, a.bottom - 1}, black, 1);
    p.line(p.context, {a.right - 1, a.bottom - 1}, {a.left, a.bottom - 1}, black, 1);
    p.line(p.context, {a.left, a.bottom - 1}, {a.left, a.top}, black, 1);
}

void XAxisName(const PlotSpec& spec, char* name, std::size_t size)
{
    const char* fromTable = spec.fileCount > 0 ? PlotColumnName(*spec.files[0].table, spec.xColumn) : nullptr;
    if (spec.xLabel[0] != '\0')
        std::snprintf(name, size, "%s", spec.xLabel);
    else if (fromTable != nullptr && fromTable[0] != '\0')
        std::snprintf(name, size, "%s", fromTable);
    else
        std::snprintf(name, size, "column %d", spec.xColumn + 1);
}

// Paints the reason there is no plot and gives it back in problem.
const char* Problem(const char* text, int width, int height, const PlotPainter& p, char* problem, std::size_t size)
{
    if (text != problem)
        std::snprintf(problem, size, "%s", text);
    Text(p, width / 2, height / 2 - kPlotLineHeight / 2, problem, PlotAlign::centre, kProblemColour);
    return problem;
}

// The parts drawn around the frame.
struct Parts {
    bool title;
    bool axisNames;
    bool legend;
};

// From the top: the title, the legend's rows, then the frame; below it the
// x tick labels and the x axis's name. False when the frame would be too small.
bool PlaceFrame(const PlotSpec& spec, const Parts& parts, int width, int height, const PlotPainter& p, Frame* f,
                int* legendTop)
{
    int top = 4;
    if (parts.title && spec.title[0] != '\0')
        top += kPlotLineHeight + 2;
    *legendTop = top;
    if (parts.legend)
        top += LegendRows(spec, p, 8, width - 8, false, 0) * kPlotLineHeight + 2;
    f->area.top = top + kPlotLineHeight / 2;
    f->area.bottom = height - (kPlotLineHeight + 3) * (parts.axisNames ? 2 : 1) - 2;
    const int yNameRoom = parts.axisNames && spec.yLabel[0] != '\0' ? kPlotLineHeight + 4 : 0;
    if (f->area.bottom - f->area.top < 16)
        return false;
    f->area.left = 6 + yNameRoom + WidestYLabel(*f, f->area.bottom - 1 - f->area.top, p) + 6;
    f->area.right = width - 14;
    return f->area.right - f->area.left >= 16;
}

}  // namespace

void CurveName(const PlotSpec& spec, int curve, char* name, std::size_t nameSize)
{
    const int file = curve / spec.yCount;
    const int column = spec.yColumns[curve % spec.yCount];
    const char* fromTable = PlotColumnName(*spec.files[file].table, column);
    char own[24];
    if (fromTable == nullptr || fromTable[0] == '\0') {
        std::snprintf(own, sizeof own, "column %d", column + 1);
        fromTable = own;
    }
    // The file by its name alone: its folder would crowd the legend.
    const char* fileName = spec.files[file].name;
    for (const char* at = fileName; *at != '\0'; ++at)
        if (*at == '\\' || *at == '/' || *at == ':')
            fileName = at + 1;
    if (spec.fileCount > 1)
        std::snprintf(name, nameSize, "%.60s (%.60s)", fromTable, fileName);
    else
        std::snprintf(name, nameSize, "%.100s", fromTable);
}

int FitTicks(double low, double high, bool log, int pixels, bool horizontal, const PlotPainter& painter, double* ticks)
{
    // Two labels at least say the scale: fewer steps stop where one would be left.
    int count = 0;
    for (int wanted = kTicksWanted; wanted >= 2; --wanted) {
        count = NiceTicks(low, high, wanted, log, ticks);
        if (count >= 2 && LabelsKeepApart(ticks, count, low, high, log, pixels, horizontal, painter))
            return count;
        if (log)
            break;  // the decades do not depend on wanted
    }
    if (count < 2)
        return count;
    // Every second, third... tick, until the labels keep apart.
    double all[kMaxPlotTicks];
    std::memcpy(all, ticks, sizeof(double) * static_cast<std::size_t>(count));
    for (int every = 2; every <= count; ++every) {
        int kept = 0;
        for (int i = 0; i < count; i += every)
            ticks[kept++] = all[i];
        if (LabelsKeepApart(ticks, kept, low, high, log, pixels, horizontal, painter))
            return kept;
    }
    return count > 0 ? 1 : 0;
}

const char* PaintPlot(const PlotSpec& spec, int width, int height, const PlotPainter& p, char* problem,
                      std::size_t problemSize)
{
    if (spec.fileCount == 0)
        return Problem("No table yet: file NAME reads one.", width, height, p, problem, problemSize);
    Frame f = {};
    if (AxisRange(spec, spec.x, &spec.xColumn, 1, "x", &f.xLow, &f.xHigh, problem, problemSize) != nullptr
        || AxisRange(spec, spec.y, spec.yColumns, spec.yCount, "y", &f.yLow, &f.yHigh, problem, problemSize)
               != nullptr)
        return Problem(problem, width, height, p, problem, problemSize);
    f.xLog = spec.x.log;
    f.yLog = spec.y.log;

    // A small surface leaves out the axis names, then the title, then the
    // legend, before it gives up.
    const Parts choices[] = {{true, true, true}, {true, false, true}, {false, false, true}, {false, false, false}};
    const Parts* parts = nullptr;
    int legendTop = 0;
    for (const Parts& choice : choices)
        if (PlaceFrame(spec, choice, width, height, p, &f, &legendTop)) {
            parts = &choice;
            break;
        }
    if (parts == nullptr) {
        std::snprintf(problem, problemSize, "The area of %d x %d pixels is too small for the plot.", width, height);
        return Problem(problem, width, height, p, problem, problemSize);
    }
    if (parts->title && spec.title[0] != '\0')
        Text(p, width / 2, 4, spec.title, PlotAlign::centre, kTextColour);
    PaintGridAndTicks(f, p);
    PaintCurves(spec, f, p);
    PaintFrame(f, p);
    if (parts->legend)
        LegendRows(spec, p, 8, width - 8, true, legendTop);
    if (parts->axisNames) {
        char xName[160];
        XAxisName(spec, xName, sizeof xName);
        Text(p, (f.area.left + f.area.right) / 2, f.area.bottom + 3 + kPlotLineHeight + 2, xName, PlotAlign::centre,
             kTextColour);
        if (spec.yLabel[0] != '\0')
            p.text(p.context, {6 + kPlotLineHeight / 2, (f.area.top + f.area.bottom) / 2}, spec.yLabel,
                   PlotAlign::centre, true, kTextColour);
    }
    return nullptr;
}
