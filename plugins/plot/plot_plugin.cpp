// plot: x-y plots of tables of numbers, such as the "data" file that Pravix
// writes. The picture is a canvas as large as the output area, drawn again
// whenever a command changes what to plot and whenever the area changes its
// size; svg writes the same plot as a vector file. Type help for the commands.
//
// Fixed buffers and malloc: the plug-in links no C++ unwinder, so each load
// and unload leaves nothing behind at all. The standard library is fine in a
// plug-in (the validator counts the static runtime's own cost apart); this
// sample simply does without it.
#include "sdk/kalvos_plugin.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/plot/plot_data.h"
#include "plugins/plot/plot_paint.h"
#include "plugins/plot/plot_svg.h"
#include "plugins/plot/plot_words.h"

namespace {

// Written as 0xRRGGBB, so 0x005AC8 has no red, 0x5A of green and 0xC8 of blue; ToColorRef swaps
// the order for GDI. Load copies these into the plot, and the colour command then overwrites
// single entries of that copy.
constexpr unsigned kDefaultColours[kPlotColours] = {0x005AC8, 0xC82828, 0x008C3C, 0xE67800,
                                                    0x8232A0, 0x0096A0, 0x785A28, 0x5A5A5A};

// Words come from one command line, so these buffers hold them whole.
constexpr int kTextRoom = 1024;

// Assigning a PlotTable hands over its values, so after a copy just one of the two may be freed.
// ReadFile moves its local table in here, and ClearFiles or a later read of the same path frees
// it.
struct LoadedFile {
    char name[KALVOS_TEXT_SIZE];  // as given, for the legend and replies
    char path[KALVOS_TEXT_SIZE];  // where it was read
    PlotTable table;              // owns its values
};

// Everything the commands set. Only the first fileCount entries of files are in use. Columns are
// stored 0-based, so the initial values plot the user's column 2 against column 1.
struct Plot {
    LoadedFile files[kMaxPlotFiles];
    int fileCount = 0;
    int xColumn = 0;                      // 0-based
    int yColumns[kMaxPlotColumns] = {1};  // 0-based
    int yCount = 1;
    PlotAxis x;
    PlotAxis y;
    char title[kTextRoom] = "";
    char xLabel[kTextRoom] = "";
    char yLabel[kTextRoom] = "";
    unsigned colours[kPlotColours];
    PlotStyle style = PlotStyle::lines;
};

// Set by Load before anything else runs, as every other function here reaches the host through it.
HostServiceTable* services = nullptr;
CanvasBitmap* canvas = nullptr;
Plot plot;
WNDPROC outputPrevious = nullptr;
// Replies are returned as pointers into this one buffer, so each Reply overwrites the one before.
// No argument to Reply may point into it; the widths in the formats, such as %.200s, keep long
// words from crowding out the rest of the sentence.
char reply[kTextRoom];
// Kept apart from reply because SaveSvg puts its text into a Reply. It outlives the call because
// Draw may return a pointer to it.
char problem[KALVOS_TEXT_SIZE];
const LoadedFile* lastRead = nullptr;  // by the last file command that read one

const char kHelp[] =
    "file NAME, x COLUMN, y COLUMN..., xrange LOW HIGH|auto, yrange LOW HIGH|auto, xlog on|off, ylog on|off, "
    "title TEXT, xlabel TEXT, ylabel TEXT, style lines|points|both, colour CURVE RRGGBB, svg NAME, clear, help. "
    "file again adds a file; columns count from 1; a name with spaces goes in double quotes.";

#if defined(__GNUC__)
// Lets the compiler check the values, from the second argument on, against the format in the
// first.
__attribute__((format(printf, 1, 2)))
#endif
const char* Reply(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reply, sizeof reply, format, arguments);
    va_end(arguments);
    return reply;
}

// The spec borrows: it points into the plot and into the caller's array, which needs room for
// kMaxPlotFiles entries and must live as long as the spec. Both Draw and SaveSvg build a new one
// for each use, so it shows the plot as it is at that moment.
PlotSpec CurrentSpec(PlotFile* files)
{
    for (int i = 0; i < plot.fileCount; ++i)
        files[i] = {plot.files[i].name, &plot.files[i].table};
    PlotSpec spec;
    spec.files = files;
    spec.fileCount = plot.fileCount;
    spec.xColumn = plot.xColumn;
    spec.yColumns = plot.yColumns;
    spec.yCount = plot.yCount;
    spec.x = plot.x;
    spec.y = plot.y;
    spec.title = plot.title;
    spec.xLabel = plot.xLabel;
    spec.yLabel = plot.yLabel;
    spec.colours = plot.colours;
    spec.style = plot.style;
    return spec;
}

// ---- drawing with GDI ----

COLORREF ToColorRef(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

HDC Dc(void* context) { return static_cast<HDC>(context); }

// The width is that of the font selected in the device context. Draw selects the 12-pixel font
// before it calls PaintPlot, so labels are measured in the font they are painted in.
int GdiTextWidth(void* context, const char* text)
{
    SIZE size = {};
    GetTextExtentPoint32A(Dc(context), text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

void GdiLine(void* context, PlotPoint from, PlotPoint to, unsigned colour, int width)
{
    // GDI does not free a pen that is still selected, so the previous one goes back in before
    // DeleteObject. The polyline pen and the fonts follow the same order; skipping it would lose a
    // handle with every line drawn.
    HPEN pen = CreatePen(PS_SOLID, width, ToColorRef(colour));
    HGDIOBJ previous = SelectObject(Dc(context), pen);
    MoveToEx(Dc(context), from.x, from.y, nullptr);
    LineTo(Dc(context), to.x, to.y);
    SetPixel(Dc(context), to.x, to.y, ToColorRef(colour));  // LineTo leaves out the last pixel
    SelectObject(Dc(context), previous);
    DeleteObject(pen);
}

// GdiPolyline passes its points to GDI without copying them, by a cast that needs both types to
// hold x and then y at the same size.
static_assert(sizeof(PlotPoint) == sizeof(POINT), "a PlotPoint is laid out as a POINT");

void GdiPolyline(void* context, const PlotPoint* points, int count, unsigned colour)
{
    HPEN pen = CreatePen(PS_SOLID, 2, ToColorRef(colour));
    HGDIOBJ previous = SelectObject(Dc(context), pen);
    Polyline(Dc(context), reinterpret_cast<const POINT*>(points), count);
    SelectObject(Dc(context), previous);
    DeleteObject(pen);
}

void GdiMarker(void* context, PlotPoint at, unsigned colour)
{
    HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
    // FillRect leaves out the right and bottom edges, so this is a square of 5 x 5 pixels centred
    // on the point: for x = 10 it fills columns 8 to 12.
    const RECT box = {at.x - 2, at.y - 2, at.x + 3, at.y + 3};
    FillRect(Dc(context), &box, brush);
    DeleteObject(brush);
}

// The negative height asks for characters of 12 pixels, without the leading above them. The
// escapement counts tenths of a degree counter-clockwise, so 900 is a quarter turn. The caller
// owns the font and has to delete it.
HFONT MakeFont(int escapement)
{
    return CreateFontA(-12, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
}

void GdiText(void* context, PlotPoint at, const char* text, PlotAlign align, bool vertical, unsigned colour)
{
    HDC dc = Dc(context);
    SetTextColor(dc, ToColorRef(colour));
    const UINT horizontal = align == PlotAlign::left ? TA_LEFT : align == PlotAlign::centre ? TA_CENTER : TA_RIGHT;
    SetTextAlign(dc, horizontal | TA_TOP);
    if (!vertical) {
        TextOutA(dc, at.x, at.y, text, static_cast<int>(std::strlen(text)));
        return;
    }
    // Turned a quarter to the left, its top faces left: centred on x.
    HFONT font = MakeFont(900);
    HGDIOBJ previous = SelectObject(dc, font);
    // TA_TOP puts the turned text's top, now its left side, at the given x, so half a line is
    // taken off: for x = 20 it starts at 13 and takes about 15 pixels. Centring along y comes from
    // TA_CENTER, and so from the caller passing PlotAlign::centre.
    TextOutA(dc, at.x - kPlotLineHeight / 2, at.y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, previous);
    DeleteObject(font);
}

void GdiClip(void* context, const PlotBox* box)
{
    // A null region removes all clipping. IntersectClipRect can only narrow what is there, so a
    // second box without a null between them would leave just the overlap of the two.
    if (box == nullptr)
        SelectClipRgn(Dc(context), nullptr);
    else
        IntersectClipRect(Dc(context), box->left, box->top, box->right, box->bottom);
}

// A canvas as large as the output area now is; the old one goes.
bool FitCanvas()
{
    RECT client = {};
    GetClientRect(services->GetOutputWindow(), &client);
    // The lower limits keep the canvas usable when the area is tiny or has no size, as in a
    // minimised window: an area of 100 x 500 gives a canvas of 160 x 500.
    const int width = client.right > 160 ? client.right : 160;
    const int height = client.bottom > 120 ? client.bottom : 120;
    if (canvas != nullptr && canvas->width == width && canvas->height == height)
        return true;
    // The new canvas is made before the old one is touched, so a failure leaves the old one in
    // place. It is also selected before the old one is deleted, so the host is not left showing a
    // deleted bitmap.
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
    // PaintPlot expects a white surface, so the whole canvas is filled first; that also wipes the
    // previous picture. The transparent mode keeps texts from painting a box of background colour
    // behind their letters.
    HDC dc = canvas->dc;
    RECT all = {0, 0, canvas->width, canvas->height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    HFONT font = MakeFont(0);
    HGDIOBJ previousFont = SelectObject(dc, font);
    PlotFile files[kMaxPlotFiles];
    const PlotSpec spec = CurrentSpec(files);
    const PlotPainter painter = {dc, GdiTextWidth, GdiLine, GdiPolyline, GdiMarker, GdiText, GdiClip};
    const char* missing = PaintPlot(spec, canvas->width, canvas->height, painter, problem, sizeof problem);
    SelectObject(dc, previousFont);
    DeleteObject(font);
    services->RefreshCanvasRect(nullptr, -1);
    return missing;
}

// The area takes a new size with the window: the picture follows.
LRESULT CALLBACK OutputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's own procedure goes first, so the area has dealt with its new size before Draw
    // measures it. The text Draw returns is dropped, as no command is waiting for a reply.
    LRESULT result = CallWindowProcA(outputPrevious, window, message, wParam, lParam);
    if (message == WM_SIZE && services != nullptr)
        Draw();
    return result;
}

// ---- file names ----

// The script's folder, when the current file is a script: the host names it
// in the main window's title.
bool ScriptFolder(char* folder, std::size_t size)
{
    HWND main = GetAncestor(services->GetOutputWindow(), GA_ROOT);
    char title[2 * KALVOS_TEXT_SIZE + 128] = "";
    if (main == nullptr || GetWindowTextA(main, title, sizeof title) <= 0)
        return false;
    return ScriptFolderFromTitle(title, folder, size);
}

// The places a name is looked for, first first; their count.
int Candidates(const char* name, char (*paths)[260])
{
    char scriptFolder[KALVOS_TEXT_SIZE] = "";
    ScriptFolder(scriptFolder, sizeof scriptFolder);
    char working[KALVOS_TEXT_SIZE] = "";
    // On success the result is the length without the final zero; for a buffer too small it is the
    // size needed, which the next test catches. One byte is held back for the backslash added
    // below. A drive's root, such as C:\, already ends in one and gets no second.
    const DWORD length = GetCurrentDirectoryA(sizeof working - 1, working);
    if (length == 0 || length >= sizeof working - 1)
        working[0] = '\0';
    else if (working[length - 1] != '\\')
        std::strcat(working, "\\");
    return NameCandidates(name, scriptFolder, working[0] != '\0' ? working : nullptr, paths);
}

// The reply for a name that could not be read from the words.
const char* NameProblem(NameRead read, const char* command)
{
    // Null stands for a name that was read, which lets Apply go on to ReadFile or SaveSvg.
    switch (read) {
    case NameRead::missing: return Reply("%s needs one file name.", command);
    case NameRead::several:
        return Reply("%s needs one file name; put a name with spaces in double quotes.", command);
    case NameRead::unclosed: return Reply("%s: the name's double quotes are not closed.", command);
    case NameRead::tooLong: return Reply("%s: the name is longer than %d characters.", command, KALVOS_TEXT_SIZE - 1);
    case NameRead::read: break;
    }
    return nullptr;
}

// ---- commands ----

const char* NotANumber(const char* word) { return Reply("Not a number: %.200s", word); }

// A column word: 1-based, within every table read.
const char* ReadColumn(const char* word, int* column)
{
    double value = 0;
    // Comparing with the floor turns away fractions such as 2.5, and also NaN, which is unequal
    // even to itself.
    if (!ReadNumberWord(word, &value) || value != std::floor(value))
        return Reply("Not a column number: %.200s", word);
    if (value < 1 && plot.fileCount == 0)
        return Reply("Columns count from 1, not %.200s.", word);
    // The column has to exist in every table, because all files are plotted with the same columns:
    // with tables of 5 and 3 columns, 4 is refused and the second file named. Without files only
    // the lower limit is checked; KeepColumnsInTables looks again once a table is read.
    for (int i = 0; i < plot.fileCount; ++i) {
        const int columns = plot.files[i].table.columns;
        if (value >= 1 && value <= columns)
            continue;
        if (plot.fileCount == 1)
            return Reply("There is no column %.200s: the table has %d columns.", word, columns);
        return Reply("There is no column %.200s: %.100s has %d columns.", word, plot.files[i].name, columns);
    }
    *column = static_cast<int>(value) - 1;
    return nullptr;
}

// The bytes of a file, malloc'd; null when it cannot be opened or read.
char* ReadBytes(const char* path, std::size_t* size, bool* tooLarge)
{
    *tooLarge = false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    char* text = nullptr;
    std::size_t capacity = 0;
    *size = 0;
    char block[4096];
    std::size_t read = 0;
    // Room starts at 16384 bytes and doubles. A block is at most 4096 bytes, so one doubling is
    // always enough: four full blocks fill the first room and the fifth grows it to 32768. The
    // text gets no final zero; its length is in size.
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) {
        if (*size + read > capacity) {
            const std::size_t larger = capacity == 0 ? sizeof block * 4 : capacity * 2;
            char* grown = static_cast<char*>(std::realloc(text, larger));
            // A failed realloc leaves the old block allocated, so it is freed here. The flag tells
            // ReadFile that the file was found but did not fit, so it stops instead of trying the
            // next folder.
            if (grown == nullptr) {
                std::free(text);
                std::fclose(file);
                *tooLarge = true;
                return nullptr;
            }
            text = grown;
            capacity = larger;
        }
        std::memcpy(text + *size, block, read);
        *size += read;
    }
    std::fclose(file);
    // An empty file never enters the loop. It gets a block of one byte, so that null keeps meaning
    // that the file could not be opened, and ReadFile passes it on with size 0.
    return text != nullptr ? text : static_cast<char*>(std::malloc(1));
}

// The slot for a file read from path: its old one, else a new one; null when full.
LoadedFile* SlotFor(const char* path)
{
    // Paths are compared without regard to case, as Windows treats them, so reading a file again
    // replaces its table instead of adding a second set of curves.
    for (int i = 0; i < plot.fileCount; ++i)
        if (lstrcmpiA(plot.files[i].path, path) == 0)
            return &plot.files[i];
    return plot.fileCount < kMaxPlotFiles ? &plot.files[plot.fileCount] : nullptr;
}

// Columns chosen for an earlier, wider table start over.
void KeepColumnsInTables()
{
    bool reset = false;
    for (int f = 0; f < plot.fileCount; ++f) {
        const int columns = plot.files[f].table.columns;
        reset = reset || plot.xColumn >= columns;
        for (int i = 0; i < plot.yCount; ++i)
            reset = reset || plot.yColumns[i] >= columns;
    }
    if (!reset)
        return;
    // With no files the loop above sets nothing and the function has returned, so files[0] exists
    // here. The narrowest table decides the new y: its second column, or its only one.
    int narrowest = plot.files[0].table.columns;
    for (int f = 1; f < plot.fileCount; ++f)
        narrowest = plot.files[f].table.columns < narrowest ? plot.files[f].table.columns : narrowest;
    plot.xColumn = 0;
    plot.yColumns[0] = narrowest > 1 ? 1 : 0;
    plot.yCount = 1;
}

// Tries the candidate paths in order; the first that can be opened decides, even if its contents
// turn out not to be a table. The plot changes only after the table has been read and a slot
// found, so a failed command leaves the earlier picture's data as it was. Null means success; the
// reply with the row count is made in KalvosH_Command.
const char* ReadFile(const char* name)
{
    char paths[2][260];
    const int count = Candidates(name, paths);
    if (count == 0)
        return Reply("%.200s: the name is too long with its folder.", name);
    for (int i = 0; i < count; ++i) {
        std::size_t size = 0;
        bool tooLarge = false;
        char* text = ReadBytes(paths[i], &size, &tooLarge);
        if (tooLarge)
            return Reply("%.100s: too large to read into memory", name);
        if (text == nullptr)
            continue;
        PlotTable table;
        char error[160];
        const bool readTable = ReadPlotTable(text, size, &table, error, sizeof error);
        std::free(text);
        if (!readTable)
            return Reply("%.100s: %.140s", name, error);
        LoadedFile* slot = SlotFor(paths[i]);
        if (slot == nullptr) {
            FreePlotTable(&table);
            return Reply("The plot has %d files already: clear starts it over.", kMaxPlotFiles);
        }
        // A new slot is the one just past the last in use, so it has to be counted in before
        // KeepColumnsInTables looks at the tables.
        if (slot == &plot.files[plot.fileCount])
            ++plot.fileCount;
        // For a file read again this frees the old values before they are overwritten. A slot
        // emptied by clear comes through here a second time, so FreePlotTable must leave a table
        // that can be freed again.
        FreePlotTable(&slot->table);
        slot->table = table;
        std::snprintf(slot->name, sizeof slot->name, "%s", name);
        std::snprintf(slot->path, sizeof slot->path, "%s", paths[i]);
        KeepColumnsInTables();
        lastRead = slot;
        return nullptr;
    }
    // Where it looked, folders only: the name is said once.
    const std::size_t nameLength = std::strlen(name);
    // Cuts the name off the end of each path: C:\data\run.dat with the name run.dat leaves
    // C:\data\. This relies on a candidate for a relative name ending in the name as given.
    char places[2][260];
    for (int i = 0; i < count; ++i) {
        std::snprintf(places[i], sizeof places[i], "%s", paths[i]);
        places[i][std::strlen(paths[i]) - nameLength] = '\0';
    }
    if (!IsRelativeName(name))
        return Reply("Cannot open the file %.200s.", name);
    if (count == 1)
        return Reply("Cannot open the file %.200s: looked in %.250s", name, places[0]);
    return Reply("Cannot open the file %.200s: looked in %.250s and in %.250s", name, places[0], places[1]);
}

// Only the tables go: columns, ranges, labels, colours and style stay for the next file.
void ClearFiles()
{
    for (int i = 0; i < plot.fileCount; ++i)
        FreePlotTable(&plot.files[i].table);
    plot.fileCount = 0;
}

// Writes the text to a sibling first, which takes the file's place only when
// every byte is there: a failed write leaves an earlier file as it was.
bool ReplaceFile(const char* path, const char* text, std::size_t length)
{
    char sibling[KALVOS_TEXT_SIZE + 1];
    // snprintf returns the length the whole name would have had, so a name that does not fit is
    // refused rather than cut short into some other file's name.
    if (std::snprintf(sibling, sizeof sibling, "%s~", path) >= static_cast<int>(sizeof sibling))
        return false;
    std::FILE* file = std::fopen(sibling, "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text, 1, length, file) == length;
    // The call stands before && written so that it runs even after a failed write. For fclose
    // below this matters most: the file must be closed before it can be moved or deleted.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || !MoveFileExA(sibling, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(sibling);
        return false;
    }
    return true;
}

// Writes to the first candidate only; the others matter just for reading. Every way out returns a
// reply, success included, so KalvosH_Command stops after it and does not draw again.
const char* SaveSvg(const char* name)
{
    char paths[2][260];
    if (Candidates(name, paths) == 0)
        return Reply("%.200s: the name is too long with its folder.", name);
    PlotFile files[kMaxPlotFiles];
    const PlotSpec spec = CurrentSpec(files);
    // The canvas size gives the SVG the same layout as the picture on the screen; 640 x 480 serves
    // when there is no canvas.
    const int width = canvas != nullptr ? canvas->width : 640;
    const int height = canvas != nullptr ? canvas->height : 480;
    SvgText svg;
    // Emptied first, because a text in it afterwards means there was nothing to plot, while a
    // false result means memory ran out. An older message would be taken for a new one.
    problem[0] = '\0';
    if (!WritePlotSvg(spec, width, height, &svg, problem, sizeof problem))
        return "Not enough memory for the SVG text.";
    if (problem[0] != '\0') {
        FreeSvgText(&svg);
        return Reply("Nothing to save: %.200s", problem);
    }
    const bool saved = ReplaceFile(paths[0], svg.text, svg.length);
    FreeSvgText(&svg);
    if (!saved)
        return Reply("Cannot write the file %.250s; an earlier one is kept.", paths[0]);
    return Reply("Saved the plot as %.250s (%d x %d).", paths[0], width, height);
}

const char* SetRange(PlotAxis* axis, const char* name, int count, char** words)
{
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
    // Put as a negation so that NaN is refused along with equal and reversed limits. The new range
    // carries the axis's log setting over, so xrange does not undo xlog.
    if (!(low < high))
        return Reply("%srange needs LOW below HIGH.", name);
    *axis = {false, low, high, axis->log};
    return nullptr;
}

const char* SetLog(PlotAxis* axis, const char* name, int count, char** words)
{
    if (count != 2 || (std::strcmp(words[1], "on") != 0 && std::strcmp(words[1], "off") != 0))
        return Reply("%slog needs on or off.", name);
    axis->log = std::strcmp(words[1], "on") == 0;
    return nullptr;
}

const char* SetColour(int count, char** words)
{
    if (count != 3)
        return "colour needs a curve number and RRGGBB: colour 1 ff0000.";
    double curve = 0;
    if (!ReadNumberWord(words[1], &curve) || curve != std::floor(curve) || curve < 1 || curve > kPlotColours)
        return Reply("Not a curve number from 1 to %d: %.200s", kPlotColours, words[1]);
    const char* hex = words[2];
    // Checking the digits first matters because strtoul takes more than this: it would read 0xff00
    // as a number and accept a sign.
    if (std::strlen(hex) != 6 || std::strspn(hex, "0123456789abcdefABCDEF") != 6)
        return Reply("Not a colour as RRGGBB: %.200s", hex);
    plot.colours[static_cast<int>(curve) - 1] = static_cast<unsigned>(std::strtoul(hex, nullptr, 16));
    return nullptr;
}

const char* SetStyle(int count, char** words)
{
    const char* names[] = {"lines", "points", "both"};
    const PlotStyle styles[] = {PlotStyle::lines, PlotStyle::points, PlotStyle::both};
    for (int i = 0; i < 3 && count == 2; ++i)
        if (std::strcmp(words[1], names[i]) == 0) {
            plot.style = styles[i];
            return nullptr;
        }
    return "style needs lines, points or both.";
}

// The words after the command as one text, one space between them.
void JoinWords(int count, char** words, char* text, std::size_t size)
{
    // snprintf returns the length it wanted, so after a cut text at passes the end and the loop
    // stops before size - at can wrap round. With no words after the command the text stays empty,
    // which is how title alone removes the title.
    std::size_t at = 0;
    text[0] = '\0';
    for (int i = 1; i < count && at < size - 1; ++i) {
        const int written = std::snprintf(text + at, size - at, "%s%s", i > 1 ? " " : "", words[i]);
        at += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
}

const char* SetY(int count, char** words)
{
    if (count < 2 || count - 1 > kMaxPlotColumns)
        return Reply("y needs 1 to %d column numbers.", kMaxPlotColumns);
    // Columns are gathered here first, so one wrong word leaves the earlier choice whole: y 2 99
    // does not change the plot when there is no column 99.
    int columns[kMaxPlotColumns];
    for (int i = 1; i < count; ++i)
        if (const char* wrong = ReadColumn(words[i], &columns[i - 1]))
            return wrong;
    std::memcpy(plot.yColumns, columns, sizeof(int) * static_cast<std::size_t>(count - 1));
    plot.yCount = count - 1;
    return nullptr;
}

// Carries out one command; a reply for a wrong one, or null.
const char* Apply(int count, char** words)
{
    const char* command = words[0];
    if (std::strcmp(command, "file") == 0 || std::strcmp(command, "svg") == 0) {
        char name[KALVOS_TEXT_SIZE];
        // Forgotten before each file command, so that a reply about rows can only be about a file
        // read by this one.
        lastRead = nullptr;
        if (const char* wrong = NameProblem(ReadNameWords(count, words, 1, name, sizeof name), command))
            return wrong;
        return command[0] == 'f' ? ReadFile(name) : SaveSvg(name);
    }
    if (std::strcmp(command, "clear") == 0) {
        if (count != 1)
            return "clear takes no words: it removes every file from the plot.";
        ClearFiles();
        return nullptr;
    }
    if (std::strcmp(command, "x") == 0) {
        if (count != 2)
            return "x needs one column number.";
        return ReadColumn(words[1], &plot.xColumn);
    }
    if (std::strcmp(command, "y") == 0)
        return SetY(count, words);
    if (std::strcmp(command, "xrange") == 0)
        return SetRange(&plot.x, "x", count, words);
    if (std::strcmp(command, "yrange") == 0)
        return SetRange(&plot.y, "y", count, words);
    if (std::strcmp(command, "xlog") == 0)
        return SetLog(&plot.x, "x", count, words);
    if (std::strcmp(command, "ylog") == 0)
        return SetLog(&plot.y, "y", count, words);
    // The two arrays run in step: each command name stands at the place of the buffer it fills.
    char* texts[] = {plot.title, plot.xLabel, plot.yLabel};
    const char* textCommands[] = {"title", "xlabel", "ylabel"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(command, textCommands[i]) == 0) {
            JoinWords(count, words, texts[i], kTextRoom);
            return nullptr;
        }
    if (std::strcmp(command, "style") == 0)
        return SetStyle(count, words);
    if (std::strcmp(command, "colour") == 0 || std::strcmp(command, "color") == 0)
        return SetColour(count, words);
    return Reply("Unknown command: %.200s. Type help for the commands.", command);
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* table)
{
    (void)reserved;
    services = table;
    block->title = "Plot";
    // The tables have to be freed before the plot is overwritten, or their values would be lost.
    // The colours come after it, since a fresh Plot holds no palette.
    ClearFiles();
    plot = Plot{};
    std::memcpy(plot.colours, kDefaultColours, sizeof plot.colours);
    services->ShowCanvasOrConsole(1);
    HWND output = services->GetOutputWindow();
    // From here on the area's messages pass through OutputProc, which hands them to the procedure
    // kept here. Unload needs the same value to put things back.
    outputPrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(output, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputProc)));
    Draw();
    return "Type help for the commands; file data plots what Pravix wrote.";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count == 0)
        return nullptr;
    if (std::strcmp(words[0], "help") == 0)
        return kHelp;
    // Apply returns text for a wrong command and for svg; in both cases the plot is unchanged and
    // needs no new drawing.
    if (const char* wrong = Apply(count, words))
        return wrong;
    // The setting is kept even when there is nothing to draw yet: a title given before the first
    // file is stored, and the reply says what is missing.
    if (const char* missing = Draw())
        return missing;
    if (std::strcmp(words[0], "file") == 0 && lastRead != nullptr)
        return Reply("%.200s: %d rows of %d columns.", lastRead->name, static_cast<int>(lastRead->table.Rows()),
                     lastRead->table.columns);
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    // The window gets its own procedure back first, so no later resize can call into a plug-in
    // that is gone or draw on a deleted canvas. The canvas is then deselected before it is
    // deleted.
    if (outputPrevious != nullptr)
        SetWindowLongPtrA(services->GetOutputWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outputPrevious));
    outputPrevious = nullptr;
    services->SelectCanvas(nullptr, 0);
    services->DeleteCanvasBitmap(canvas);
    canvas = nullptr;
    ClearFiles();
    return nullptr;
}
