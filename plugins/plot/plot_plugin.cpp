// plot: x-y line plots of a table of numbers, such as the "data" file that
// Pravix writes. The picture is a canvas as large as the output area, drawn
// again whenever a command changes what to plot and whenever the area
// changes its size: axes with nice ticks and labels, a grid, a legend and a
// title. Type help for the commands.
//
// No std::string, std::vector or other library part that throws: those link
// the C++ unwinder, which keeps kernel handles and memory each time the DLL
// is unloaded. Fixed buffers and malloc instead.
#include "sdk/kalvos_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/plot/plot_data.h"

namespace {

// Upper limit of the y command and of the curve numbers that colour takes. It sizes yColumns,
// colors and kDefaultColors alike, so raising it needs more default colours too, or the added
// curves start out black.
constexpr int kMaxCurves = 8;
// AxisRange widens an automatic range with this count and DrawGridAndTicks asks for ticks with the
// same one. Two different values could give two different steps, and the frame's ends would then
// miss the tick marks.
constexpr int kTicksWanted = 6;
constexpr COLORREF kDefaultColors[kMaxCurves] = {RGB(0, 90, 200),  RGB(200, 40, 40),  RGB(0, 140, 60),
                                                 RGB(230, 120, 0), RGB(130, 50, 160), RGB(0, 150, 160),
                                                 RGB(120, 90, 40), RGB(90, 90, 90)};

// While automatic is true, low and high are not read. They are not checked against log when a
// command sets them: AxisRange does that at drawing time, so xlog and xrange may come in either
// order.
struct AxisChoice {
    bool automatic = true;
    double low = 0;
    double high = 1;
    bool log = false;
};

// Words come from one command line, so these buffers hold them whole; the
// file name is only shown again, cut to 200 characters.
constexpr int kTitleSize = 1024;

// Everything the commands can change. The member initialisers are the state after loading, except
// for colors, which KalvosH_Load fills from kDefaultColors because Plot{} leaves them zero, which
// is black.
struct Plot {
    char file[KALVOS_TEXT_SIZE] = "data";
    // A plain struct copy shares the pointer, so just one copy may be freed. ReadFile hands its
    // local table over here and does not free it again.
    PlotTable table;  // owns its values
    bool loaded = false;
    int xColumn = 0;                 // 0-based
    // The first y column is index 1, the table's second column; ReadFile falls back to index 0
    // when a table has a single column.
    int yColumns[kMaxCurves] = {1};  // 0-based
    int curves = 1;                  // used entries of yColumns
    AxisChoice x;
    AxisChoice y;
    char title[kTitleSize] = "";
    COLORREF colors[kMaxCurves];
};

HostServiceTable* services = nullptr;
CanvasBitmap* canvas = nullptr;
Plot plot;
WNDPROC outputPrevious = nullptr;
// The one buffer behind Reply. A returned text stays valid until the next Reply call, and no
// argument of Reply may point into it, since it is being overwritten while the arguments are read.
char reply[KALVOS_TEXT_SIZE];

const char kHelp[] = "file NAME, x COLUMN, y COLUMN..., xrange LOW HIGH|auto, yrange LOW HIGH|auto, xlog on|off, "
                     "ylog on|off, title TEXT, colour CURVE RRGGBB, help. Columns count from 1.";

// Formats into the shared buffer and cuts what does not fit. Callers limit the words they quote,
// such as %.200s, so that a long word cannot push the explanation after it out of the text.
const char* Reply(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reply, sizeof reply, format, arguments);
    va_end(arguments);
    return reply;
}

// ---- drawing ----

struct Frame {
    // As usual for a RECT, right and bottom lie one pixel outside, which is why ToX and ToY
    // subtract 1.
    RECT area;  // the plot's inside, in canvas pixels
    // The two ends of an axis must differ, and both must be above 0 when it is logarithmic: ToX
    // and ToY divide by the difference of the scaled ends. AxisRange sees to this before a Frame
    // is used.
    double xLow, xHigh, yLow, yHigh;
    bool xLog, yLog;
};

double Scaled(double value, bool log) { return log ? std::log10(value) : value; }

// Finds the value's share t of the way from low to high, after taking logarithms on a log axis,
// and maps it to pixels. On a log axis from 1 to 100 the value 10 has t = 0.5; with left 64 and
// right 460 that is 64 + lround(197.5) = 262. Values outside the range give pixels outside the
// frame, which the clipping in DrawCurves cuts off.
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
    // Canvas pixels count downwards, so the share is taken off the bottom: the low end lands on
    // bottom - 1 and the high end on top.
    return f.area.bottom - 1 - static_cast<int>(std::lround(t * (f.area.bottom - 1 - f.area.top)));
}

void Text(HDC dc, int x, int y, const char* text, UINT align)
{
    // The alignment stays in the device context, so it is set for each text; otherwise a label
    // would inherit that of the text before it.
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// The data's extent on one axis over the chosen columns; false without a
// value that the axis can show (on a log axis only values above 0 count).
bool Extent(const int* columns, int count, bool log, double* low, double* high)
{
    // Tells whether low and high hold a value yet. The first usable value sets both, so no
    // starting value can distort the extent, and both stay untouched when nothing is usable.
    bool any = false;
    // All chosen columns share one extent, and every row counts, even where the other axis has a
    // chosen range that hides the row. For the rows (3, -1) and (5, 2) the result is -1 to 5, or 2
    // to 5 on a log axis.
    for (std::size_t row = 0; row < plot.table.Rows(); ++row)
        for (int i = 0; i < count; ++i) {
            const double v = plot.table.At(row, columns[i]);
            if (log && v <= 0)
                continue;
            *low = any ? std::min(*low, v) : v;
            *high = any ? std::max(*high, v) : v;
            any = true;
        }
    return any;
}

// The range an axis shows: the one chosen, or the data's widened to ticks.
const char* AxisRange(const AxisChoice& choice, const int* columns, int count, const char* name, double* low,
                      double* high)
{
    if (!choice.automatic) {
        *low = choice.low;
        *high = choice.high;
        // Testing low is enough, because SetRange accepts a range only with low below high.
        if (choice.log && *low <= 0)
            return Reply("The %s range must be above 0 for a log scale.", name);
        return nullptr;
    }
    // On a linear axis every value counts and a loaded table has at least one, so a failure here
    // comes from the log scale, as the reply says.
    if (!Extent(columns, count, choice.log, low, high))
        return Reply("No %s value is above 0, so the log scale has nothing to show.", name);
    NiceRange(low, high, kTicksWanted, choice.log);
    return nullptr;
}

// Asks NiceTicks for the marks of each axis in turn, reusing one array, and draws a grid line and
// a label for each. It runs before DrawCurves so that the curves lie on top of the grid.
void DrawGridAndTicks(HDC dc, const Frame& f)
{
    HPEN gridPen = CreatePen(PS_SOLID, 1, RGB(222, 222, 222));
    HGDIOBJ previousPen = SelectObject(dc, gridPen);
    SetTextColor(dc, RGB(40, 40, 40));
    double ticks[kMaxPlotTicks];
    char label[48];
    const int xTicks = NiceTicks(f.xLow, f.xHigh, kTicksWanted, f.xLog, ticks);
    for (int i = 0; i < xTicks; ++i) {
        const int px = ToX(f, ticks[i]);
        MoveToEx(dc, px, f.area.top, nullptr);
        // LineTo leaves out its end point, so the line's last pixel is bottom - 1, still inside
        // the frame.
        LineTo(dc, px, f.area.bottom);
        // Linear ticks are evenly spaced, so the first gap serves for all labels. Log ticks are
        // not: each tick is its own step, so 0.01 gets the decimals it needs without forcing them
        // on 100. A lone tick has no gap and takes 1.
        const double step = f.xLog ? ticks[i] : xTicks > 1 ? ticks[1] - ticks[0] : 1;
        TickLabel(ticks[i], step, label, sizeof label);
        Text(dc, px, f.area.bottom + 4, label, TA_CENTER | TA_TOP);
    }
    const int yTicks = NiceTicks(f.yLow, f.yHigh, kTicksWanted, f.yLog, ticks);
    for (int i = 0; i < yTicks; ++i) {
        const int py = ToY(f, ticks[i]);
        MoveToEx(dc, f.area.left, py, nullptr);
        LineTo(dc, f.area.right, py);
        const double step = f.yLog ? ticks[i] : yTicks > 1 ? ticks[1] - ticks[0] : 1;
        TickLabel(ticks[i], step, label, sizeof label);
        // Moves the label up by about half the height of the 12-pixel font, so that it is centred
        // on its grid line.
        Text(dc, f.area.left - 5, py - 7, label, TA_RIGHT | TA_TOP);
    }
    // A pen must not be deleted while it is selected into a device context, so the earlier one
    // goes back first.
    SelectObject(dc, previousPen);
    DeleteObject(gridPen);
}

void DrawCurves(HDC dc, const Frame& f)
{
    // Lines stay inside the frame; a point a log axis cannot show breaks the line.
    // One row a point at most: room for the longest line of any curve.
    POINT* points = static_cast<POINT*>(std::malloc(plot.table.Rows() * sizeof(POINT)));
    if (points == nullptr)
        return;
    // With a chosen range, points may lie far outside the frame. Clipping, rather than dropping
    // them, keeps the part of a line that runs from an inside point to the frame's edge.
    IntersectClipRect(dc, f.area.left, f.area.top, f.area.right, f.area.bottom);
    for (int curve = 0; curve < plot.curves; ++curve) {
        HPEN pen = CreatePen(PS_SOLID, 2, plot.colors[curve]);
        HGDIOBJ previous = SelectObject(dc, pen);
        int count = 0;
        // Draws the points gathered so far as one line and starts the next. A single point makes
        // no line and is left out. With ylog on, the y values 3, 5, 0, 7, 8 give two lines, 3 to 5
        // and 7 to 8.
        auto flush = [&] {
            if (count > 1)
                Polyline(dc, points, count);
            count = 0;
        };
        for (std::size_t row = 0; row < plot.table.Rows(); ++row) {
            const double x = plot.table.At(row, plot.xColumn);
            const double y = plot.table.At(row, plot.yColumns[curve]);
            if ((f.xLog && x <= 0) || (f.yLog && y <= 0)) {
                flush();
                continue;
            }
            points[count++] = {ToX(f, x), ToY(f, y)};
        }
        flush();
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
    // Lifts the clipping again; the column name and the title drawn later lie outside the frame
    // and would not show.
    SelectClipRgn(dc, nullptr);
    std::free(points);
}

// Drawn after the curves, so its white box covers whatever runs beneath it in the upper right
// corner.
void DrawLegend(HDC dc, const Frame& f)
{
    const int lineHeight = 16;
    const int width = 96;
    // The height is 4 pixels of margin plus 16 for each curve: three curves give a box 52 pixels
    // high.
    RECT box = {f.area.right - width - 8, f.area.top + 8, f.area.right - 8, f.area.top + 12 + lineHeight * plot.curves};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetTextColor(dc, RGB(20, 20, 20));
    for (int curve = 0; curve < plot.curves; ++curve) {
        const int y = box.top + 4 + lineHeight * curve;
        HPEN pen = CreatePen(PS_SOLID, 2, plot.colors[curve]);
        HGDIOBJ previous = SelectObject(dc, pen);
        MoveToEx(dc, box.left + 6, y + lineHeight / 2, nullptr);
        LineTo(dc, box.left + 30, y + lineHeight / 2);
        SelectObject(dc, previous);
        DeleteObject(pen);
        char name[32];
        std::snprintf(name, sizeof name, "column %d", plot.yColumns[curve] + 1);
        Text(dc, box.left + 36, y, name, TA_LEFT | TA_TOP);
    }
}

// A canvas as large as the output area now is; the old one goes.
bool FitCanvas()
{
    RECT client = {};
    GetClientRect(services->GetOutputWindow(), &client);
    // A minimised window has an empty client area. The lower limits keep the canvas large enough
    // for the fixed margins in Draw, whatever the window's size.
    const int width = std::max<int>(client.right, 160);
    const int height = std::max<int>(client.bottom, 120);
    if (canvas != nullptr && canvas->width == width && canvas->height == height)
        return true;
    // The new canvas is made and selected before the old one is deleted. If it cannot be made, the
    // old one stays in place, and at no time is a deleted canvas the selected one.
    CanvasBitmap* fresh = services->CreateCanvasBitmap(width, height);
    if (fresh == nullptr)
        return false;
    services->SelectCanvas(fresh, 0);
    services->DeleteCanvasBitmap(canvas);
    canvas = fresh;
    return true;
}

// Draws the whole picture; a text that says what is missing, or null.
const char* Draw()
{
    if (!FitCanvas())
        return "No canvas could be made.";
    HDC dc = canvas->dc;
    RECT all = {0, 0, canvas->width, canvas->height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ previousFont = SelectObject(dc, font);
    const char* problem = nullptr;
    // The ranges are filled in first, by AxisRange; the log flags and the area follow only when
    // both axes have a usable range.
    Frame f = {};
    if (!plot.loaded) {
        problem = "No table yet: file NAME reads one.";
    } else {
        problem = AxisRange(plot.x, &plot.xColumn, 1, "x", &f.xLow, &f.xHigh);
        if (problem == nullptr)
            problem = AxisRange(plot.y, plot.yColumns, plot.curves, "y", &f.yLow, &f.yHigh);
    }
    // A problem is painted into the picture as well as returned, because OutputProc and
    // KalvosH_Load drop the result and the user would otherwise see just an empty canvas.
    if (problem != nullptr) {
        SetTextColor(dc, RGB(160, 0, 0));
        Text(dc, canvas->width / 2, canvas->height / 2 - 8, problem, TA_CENTER | TA_TOP);
    } else {
        f.xLog = plot.x.log;
        f.yLog = plot.y.log;
        // The margins hold the y labels on the left, the tick labels and column name below, and
        // the title above when there is one. On the smallest canvas, 160 by 120 with a title, 76
        // by 44 pixels remain for the plot.
        f.area = {64, plot.title[0] == '\0' ? 16 : 34, canvas->width - 20, canvas->height - 42};
        DrawGridAndTicks(dc, f);
        DrawCurves(dc, f);
        FrameRect(dc, &f.area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawLegend(dc, f);
        SetTextColor(dc, RGB(20, 20, 20));
        char xName[32];
        std::snprintf(xName, sizeof xName, "column %d", plot.xColumn + 1);
        Text(dc, (f.area.left + f.area.right) / 2, f.area.bottom + 22, xName, TA_CENTER | TA_TOP);
        if (plot.title[0] != '\0')
            Text(dc, canvas->width / 2, 10, plot.title, TA_CENTER | TA_TOP);
    }
    SelectObject(dc, previousFont);
    DeleteObject(font);
    services->RefreshCanvasRect(nullptr, -1);
    return problem;
}

// The area takes a new size with the window: the picture follows.
LRESULT CALLBACK OutputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The earlier procedure handles the message first and its result is passed on unchanged; this
    // one only adds a redraw after a change of size.
    LRESULT result = CallWindowProcA(outputPrevious, window, message, wParam, lParam);
    if (message == WM_SIZE && services != nullptr)
        Draw();
    return result;
}

// ---- commands ----

const char* NotANumber(const char* word) { return Reply("Not a number: %.200s", word); }

// A column word: 1-based, within the table when there is one.
const char* ReadColumn(const char* word, int* column)
{
    double value = 0;
    // Comparing with the floor refuses fractions such as 2.5, which the cast to int would quietly
    // turn into column 2.
    if (!ReadNumberWord(word, &value) || value != std::floor(value))
        return Reply("Not a column number: %.200s", word);
    if (value < 1 || (plot.loaded && value > plot.table.columns)) {
        if (plot.loaded)
            return Reply("There is no column %.200s: the table has %d columns.", word, plot.table.columns);
        return Reply("Columns count from 1, not %.200s.", word);
    }
    *column = static_cast<int>(value) - 1;
    return nullptr;
}

// Reads the whole file into memory, parses it into a local table and replaces the plotted one only
// after success. A missing or malformed file therefore leaves the earlier table and its picture as
// they were.
const char* ReadFile(const char* name)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return Reply("Cannot open the file %.200s.", name);
    char* text = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
    char block[4096];
    std::size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) {
        if (size + read > capacity) {
            // Starts at 16384 bytes and doubles. One block is 4096 bytes, so a single enlargement
            // always makes room for it.
            const std::size_t larger = capacity == 0 ? sizeof block * 4 : capacity * 2;
            // The result goes into its own variable, since realloc returns null on failure and
            // leaves the old block allocated, which must still be freed.
            char* grown = static_cast<char*>(std::realloc(text, larger));
            if (grown == nullptr) {
                std::free(text);
                std::fclose(file);
                return Reply("%.100s: too large to read into memory", name);
            }
            text = grown;
            capacity = larger;
        }
        std::memcpy(text + size, block, read);
        size += read;
    }
    std::fclose(file);
    PlotTable table;
    char error[160];
    const bool readTable = ReadPlotTable(text, size, &table, error, sizeof error);
    std::free(text);
    // The text is already freed here, which is fine because the message lies in error. The cuts at
    // 100 and 140 characters keep the file name from crowding out the reason.
    if (!readTable)
        return Reply("%.100s: %.140s", name, error);
    FreePlotTable(&plot.table);
    plot.table = table;
    plot.loaded = true;
    std::snprintf(plot.file, sizeof plot.file, "%s", name);
    // Columns chosen for an earlier, wider table start over.
    bool reset = plot.xColumn >= plot.table.columns;
    for (int i = 0; i < plot.curves; ++i)
        reset = reset || plot.yColumns[i] >= plot.table.columns;
    // One column out of range resets them all. With x at column 1 and y at column 5, a table of
    // three columns starts again with column 2 over column 1; a table of one column plots it
    // against itself.
    if (reset) {
        plot.xColumn = 0;
        plot.yColumns[0] = plot.table.columns > 1 ? 1 : 0;
        plot.curves = 1;
    }
    return nullptr;
}

const char* SetRange(AxisChoice* axis, const char* name, int count, char** words)
{
    // The count includes the command word, so "xrange auto" has 2 words and "xrange 0 5" has 3.
    if (count == 2 && std::strcmp(words[1], "auto") == 0) {
        axis->automatic = true;
        return nullptr;
    }
    if (count != 3)
        return Reply("%srange needs LOW HIGH, or auto.", name);
    double low = 0;
    double high = 0;
    if (!ReadNumberWord(words[1], &low))
        return NotANumber(words[1]);
    if (!ReadNumberWord(words[2], &high))
        return NotANumber(words[2]);
    // Written as a negation so that a NaN at either end is refused too: any comparison with NaN is
    // false.
    if (!(low < high))
        return Reply("%srange needs LOW below HIGH.", name);
    *axis = {false, low, high, axis->log};
    return nullptr;
}

const char* SetLog(AxisChoice* axis, const char* name, int count, char** words)
{
    if (count != 2 || (std::strcmp(words[1], "on") != 0 && std::strcmp(words[1], "off") != 0))
        return Reply("%slog needs on or off.", name);
    axis->log = std::strcmp(words[1], "on") == 0;
    return nullptr;
}

// Colours belong to the curve's place in the y command, not to its column, and may be set for a
// curve that is not drawn yet.
const char* SetColor(int count, char** words)
{
    if (count != 3)
        return "colour needs a curve number and RRGGBB: colour 1 ff0000.";
    double curve = 0;
    if (!ReadNumberWord(words[1], &curve) || curve != std::floor(curve) || curve < 1 || curve > kMaxCurves)
        return Reply("Not a curve number from 1 to %d: %.200s", kMaxCurves, words[1]);
    const char* hex = words[2];
    if (std::strlen(hex) != 6 || std::strspn(hex, "0123456789abcdefABCDEF") != 6)
        return Reply("Not a colour as RRGGBB: %.200s", hex);
    const unsigned long rgb = std::strtoul(hex, nullptr, 16);
    // The digits hold red in the highest byte, while a COLORREF holds it in the lowest, so the
    // bytes are taken out one by one: c82828 becomes RGB(200, 40, 40).
    plot.colors[static_cast<int>(curve) - 1] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return nullptr;
}

// Carries out one command; a reply for a wrong one, or null.
const char* Apply(int count, char** words)
{
    const char* command = words[0];
    if (std::strcmp(command, "file") == 0) {
        if (count != 2)
            return "file needs one file name.";
        return ReadFile(words[1]);
    }
    if (std::strcmp(command, "x") == 0) {
        if (count != 2)
            return "x needs one column number.";
        return ReadColumn(words[1], &plot.xColumn);
    }
    if (std::strcmp(command, "y") == 0) {
        if (count < 2 || count - 1 > kMaxCurves)
            return Reply("y needs 1 to %d column numbers.", kMaxCurves);
        // The columns are collected here first, so that a wrong word late in the list leaves the
        // curves in use unchanged.
        int columns[kMaxCurves];
        for (int i = 1; i < count; ++i)
            if (const char* wrong = ReadColumn(words[i], &columns[i - 1]))
                return wrong;
        std::memcpy(plot.yColumns, columns, sizeof(int) * static_cast<std::size_t>(count - 1));
        plot.curves = count - 1;
        return nullptr;
    }
    if (std::strcmp(command, "xrange") == 0)
        return SetRange(&plot.x, "x", count, words);
    if (std::strcmp(command, "yrange") == 0)
        return SetRange(&plot.y, "y", count, words);
    if (std::strcmp(command, "xlog") == 0)
        return SetLog(&plot.x, "x", count, words);
    if (std::strcmp(command, "ylog") == 0)
        return SetLog(&plot.y, "y", count, words);
    if (std::strcmp(command, "title") == 0) {
        // The words again as one text, one space between them.
        std::size_t at = 0;
        plot.title[0] = '\0';
        for (int i = 1; i < count && at < sizeof plot.title - 1; ++i) {
            const int written =
                std::snprintf(plot.title + at, sizeof plot.title - at, "%s%s", i > 1 ? " " : "", words[i]);
            // snprintf returns the length the text would have had without the cut, so after a cut
            // the sum reaches or passes the end and the loop condition stops before the next
            // write. "title Free fall" moves it to 4 and then to 9. Without words the title is
            // simply cleared.
            at += written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        return nullptr;
    }
    if (std::strcmp(command, "colour") == 0 || std::strcmp(command, "color") == 0)
        return SetColor(count, words);
    return Reply("Unknown command: %.200s. Type help for the commands.", command);
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* table)
{
    (void)reserved;
    services = table;
    block->title = "Plot";
    // Must come before the assignment below, which overwrites the pointer and would lose the
    // values of an earlier table.
    FreePlotTable(&plot.table);
    plot = Plot{};
    std::memcpy(plot.colors, kDefaultColors, sizeof plot.colors);
    services->ShowCanvasOrConsole(1);
    HWND output = services->GetOutputWindow();
    outputPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(output, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputProc)));
    Draw();
    return "Type help for the commands; file data plots what Pravix wrote.";
}

// Applies the command, then redraws. A refused command returns before the drawing. A setting that
// was accepted stays even when Draw reports a problem, so a later command can complete it, such as
// a new range after xlog on.
KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count == 0)
        return nullptr;
    if (std::strcmp(words[0], "help") == 0)
        return kHelp;
    if (const char* wrong = Apply(count, words))
        return wrong;
    if (const char* missing = Draw())
        return missing;
    if (std::strcmp(words[0], "file") == 0)
        return Reply("%.200s: %d rows of %d columns.", plot.file, static_cast<int>(plot.table.Rows()),
                     plot.table.columns);
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    // The window outlives the plug-in, so its earlier procedure goes back first; otherwise the
    // next message would call into code that is no longer loaded.
    if (outputPrevious != nullptr)
        SetWindowLongPtrA(services->GetOutputWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outputPrevious));
    outputPrevious = nullptr;
    // The canvas is taken out of use before it is deleted, the same order as in FitCanvas.
    services->SelectCanvas(nullptr, 0);
    services->DeleteCanvasBitmap(canvas);
    canvas = nullptr;
    FreePlotTable(&plot.table);
    plot.loaded = false;
    return nullptr;
}
