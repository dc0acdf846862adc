// plot.dll in the real host: precise replies for bad input, and a curve
// that lands where its numbers say, in a canvas as large as the output area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/services/canvas.h"
#include "host/services/picture_file.h"
#include "tests/win/services/service_session.h"

namespace {

// The literal reads 0xXXRRGGBB: 0x5A is 90 in the green byte and 0xC8 is 200 in the blue byte. The
// platform's RGB macro puts red lowest and would give 0x00C85A00, so its result cannot be compared
// with these pixels. Comparisons are exact, so a blended shade of blue does not count as curve.
constexpr std::uint32_t kFirstCurve = 0x00005AC8;  // RGB(0, 90, 200) as BGRX

// Types one line and strips the status bar's "dN: " prefix, so the tests compare the plug-in's
// words alone. A status without that shape becomes "(no reply)", which the tables below also use
// as the expected result for commands that succeed silently.
std::string ReplyTo(const std::string& line)
{
    TypeCommand(line.c_str());
    const std::string status = StatusText();
    const size_t colon = status.find(": ");
    // Only the first ": " is cut at, so later colons survive: "d1: osc.txt: 3 rows of 2 columns."
    // gives "osc.txt: 3 rows of 2 columns." An empty status is fine too, since index 0 of an empty
    // std::string reads as the null character.
    return status[0] == 'd' && colon != std::string::npos ? status.substr(colon + 2) : "(no reply)";
}

// The first row that is black for most of its width: the frame's top.
int FrameTop(const Pixels& pixels)
{
    for (int y = 0; y < pixels.height; ++y) {
        int black = 0;
        for (int x = 0; x < pixels.width; ++x)
            black += pixels.At(x, y) == 0;
        // More than half the width must be pure black, which a tick or a letter in the rows above
        // cannot reach.
        if (black > pixels.width / 2)
            return y;
    }
    // No such row. Callers assert a result above 0, which refuses this value before it is used as
    // a row index.
    return -1;
}

class PlotPlugin : public ServiceSession {
protected:
    void SetUp() override
    {
        ServiceSession::SetUp();
        folder = FolderForThisTest("plot-");
        OpenAsCurrentFile(ProgramPath("plot.dll"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test types commands
        // at a host without the plug-in.
        ASSERT_TRUE(IsPluginLoaded());
    }
    // File names are appended to it directly, so it has to end with a path separator.
    std::string folder;
};

}  // namespace

TEST_F(PlotPlugin, BadInputGetsAReplyThatSaysWhatAndWhere)
{
    WriteFileBytes(folder + "good", "1 10 100\n2 20 200\n3 30 300\n");
    WriteFileBytes(folder + "words", "1 2\n3 four\n");
    WriteFileBytes(folder + "empty", "\r\n  \r\n");
    WriteFileBytes(folder + "ragged", "1 2\n3\n");
    WriteFileBytes(folder + "negative", "1 -2\n2 -3\n");
    struct Case {
        std::string line;
        std::string reply;
    };
    // The order matters, because all the lines go to one plug-in and its state carries over. The
    // replies about columns 4 and 0 need the three-column table that "good" loads, "clear" then
    // drops it, and "negative" supplies a table whose second column has no value above 0 for the
    // ylog case.
    const Case cases[] = {
        {"file " + folder + "missing", "Cannot open the file " + folder + "missing."},
        {"file " + folder + "words", folder + "words: line 2: not a number: four"},
        {"file " + folder + "empty", folder + "empty: no numbers"},
        {"file " + folder + "ragged", folder + "ragged: line 2 has 1 numbers, line 1 has 2"},
        {"file " + folder + "good", folder + "good: 3 rows of 3 columns."},
        {"y 4", "There is no column 4: the table has 3 columns."},
        {"y 2 x", "Not a column number: x"},
        {"x 0", "There is no column 0: the table has 3 columns."},
        {"x", "x needs one column number."},
        {"xrange 1 a", "Not a number: a"},
        {"xrange 3 1", "xrange needs LOW below HIGH."},
        {"yrange auto", "(no reply)"},
        {"ylog maybe", "ylog needs on or off."},
        {"colour 9 ff0000", "Not a curve number from 1 to 8: 9"},
        {"colour 1 red", "Not a colour as RRGGBB: red"},
        {"frobnicate", "Unknown command: frobnicate. Type help for the commands."},
        {"y 2 3", "(no reply)"},
        {"clear 1", "clear takes no words: it removes every file from the plot."},
        {"clear", "No table yet: file NAME reads one."},
        {"file " + folder + "negative", folder + "negative: 2 rows of 2 columns."},
        {"ylog on", "No y value is above 0, so the log scale has nothing to show."},
        {"ylog off", "(no reply)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyTo(c.line), c.reply) << c.line;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the help text may change freely.
    EXPECT_EQ(ReplyTo("help").rfind("file NAME, x COLUMN, y COLUMN...", 0), 0u);
}

// y = x from (0, 0) to (10, 10): the curve's pixels run from the frame's
// bottom left to its top right, and nowhere else.
TEST_F(PlotPlugin, CurveLandsWhereItsNumbersSay)
{
    std::string table;
    for (int i = 0; i <= 10; ++i)
        table += std::to_string(i) + " " + std::to_string(i) + "\n";
    WriteFileBytes(folder + "line", table);
    ReplyTo("file " + folder + "line");
    ASSERT_NE(currentCanvas, nullptr);
    const SIZE area = ClientSize(GetOutputWindow());
    EXPECT_EQ(currentCanvas->width, area.cx) << "the canvas follows the output area";
    EXPECT_EQ(currentCanvas->height, area.cy);
    const Pixels pixels = ReadCanvas(currentCanvas);
    // The legend's sample line is blue too; it lies above the frame.
    const int frameTop = FrameTop(pixels);
    ASSERT_GT(frameTop, 0);
    // Each bound starts at the opposite extreme, so the first curve pixel found sets all four.
    int curve = 0, left = pixels.width, right = 0, top = pixels.height, bottom = 0;
    for (int y = frameTop; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.At(x, y) == kFirstCurve) {
                ++curve;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Fatal, because without a curve pixel the bounds keep their starting values and the checks
    // below would mean nothing.
    ASSERT_GT(curve, 100) << "the curve is drawn";
    // The curve spans the frame: wide and tall.
    EXPECT_GT(right - left, pixels.width / 2);
    EXPECT_GT(bottom - top, pixels.height / 2);
    // A diagonal: the left end of the curve is low, the right end high.
    int lowestAtLeft = -1;
    // Rows count downwards, so the search climbs from the bottom edge and stops after the first
    // row with a curve pixel in the curve's six leftmost columns. If none is found, the value
    // stays -1 and the check below fails.
    for (int y = pixels.height - 1; y >= frameTop && lowestAtLeft < 0; --y)
        for (int x = left; x < left + 6 && x < pixels.width; ++x)
            if (pixels.At(x, y) == kFirstCurve)
                lowestAtLeft = y;
    EXPECT_GT(lowestAtLeft, pixels.height / 2) << "the curve starts at the bottom left";

    // Growing the window grows the canvas and draws it again.
    GrowMainWindow(40, 30);
    PumpMessages();
    // The pointer is read again after the resize rather than kept from before, so the test holds
    // even if the redraw put another canvas in its place.
    ASSERT_NE(currentCanvas, nullptr);
    EXPECT_EQ(currentCanvas->width, area.cx + 40);
    EXPECT_EQ(currentCanvas->height, area.cy + 30);
}

// A script's relative names are read beside the script, wherever Kalvos was
// started; a quoted name may hold spaces; a missing file says where it was
// looked for.
TEST_F(PlotPlugin, NamesResolveBesideTheScriptAndSayWhereTheyWereLookedFor)
{
    const std::string scripts = folder + "my scripts\\";
    // A folder left by an earlier run is accepted; any other failure stops the test.
    ASSERT_TRUE(CreateDirectoryA(scripts.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    WriteFileBytes(scripts + "osc.txt", "# t x\n0 0\n1 1\n2 4\n");
    WriteFileBytes(scripts + "my data.txt", "t,x\n0,1\n1,2\n");
    WriteFileBytes(scripts + "osc.kvs", ProgramPath("plot.dll") + "\r\nKalvos Script Commands\r\nfile osc.txt\r\n");
    char working[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, working);
    // If the two folders were the same, finding the file would not show which of them was
    // searched.
    ASSERT_NE(std::string(working) + "\\", scripts) << "the working folder is another one";
    OpenAsCurrentFile(scripts + "osc.kvs");
    EXPECT_EQ(StatusText(), "d1: osc.txt: 3 rows of 2 columns.");
    struct Case {
        std::string line;
        std::string reply;
    };
    const Case cases[] = {
        {"file \"my data.txt\"", "my data.txt: 2 rows of 2 columns."},
        {"file my data.txt", "file needs one file name; put a name with spaces in double quotes."},
        {"file \"my data.txt", "file: the name's double quotes are not closed."},
        {"file \"my data.txt\" 2", "file needs one file name; put a name with spaces in double quotes."},
        {"file", "file needs one file name."},
        {"file nothere.txt",
         "Cannot open the file nothere.txt: looked in " + scripts + " and in " + std::string(working) + "\\"},
        {"svg", "svg needs one file name."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyTo(c.line), c.reply) << c.line;

    // Eight files at most; one already in the plot is read again in its place.
    for (int i = 3; i <= 8; ++i) {
        // osc.txt and "my data.txt" already hold two places, and the refused commands above took
        // none, so run3 to run8 bring the plot to exactly eight files.
        const std::string name = "run" + std::to_string(i) + ".txt";
        WriteFileBytes(scripts + name, "0 1\n");
        EXPECT_EQ(ReplyTo("file " + name), name + ": 1 rows of 2 columns.");
    }
    WriteFileBytes(scripts + "run9.txt", "0 1\n");
    EXPECT_EQ(ReplyTo("file run9.txt"), "The plot has 8 files already: clear starts it over.");
    // The file shrinks from three rows to two while the plot is full. A reply of 2 rows shows both
    // that the file was read afresh and that it needed no new place.
    WriteFileBytes(scripts + "osc.txt", "0 0\n1 1\n");
    EXPECT_EQ(ReplyTo("file osc.txt"), "osc.txt: 2 rows of 2 columns.");
    EXPECT_EQ(ReplyTo("clear"), "No table yet: file NAME reads one.");
    // The name refused above is accepted now, which shows that clear gave the places back.
    EXPECT_EQ(ReplyTo("file run9.txt"), "run9.txt: 1 rows of 2 columns.");
}

// svg writes text, lines and polylines beside the script; a write that fails
// keeps an earlier file whole.
TEST_F(PlotPlugin, SvgIsVectorsAndAFailedWriteKeepsTheEarlierFile)
{
    // The header carries an ampersand to exercise escaping, and the nan leaves a gap in the second
    // curve.
    WriteFileBytes(folder + "osc.txt", "# t x&y v\n0 0 1\n1 1 nan\n2 4 3\n3 9 2\n");
    WriteFileBytes(folder + "svg.kvs", ProgramPath("plot.dll") +
                                           "\r\nKalvos Script Commands\r\nfile osc.txt\r\ny 2 3\r\n"
                                           "title <x> & \"y\"\r\nxlabel t (s)\r\nylabel x\r\nstyle both\r\n");
    OpenAsCurrentFile(folder + "svg.kvs");
    // The script has six command lines after its marker line: file, y, title, xlabel, ylabel and
    // style. The status must be the one for the sixth, so none of them left a reply of its own.
    ASSERT_EQ(StatusText(), CommandStatusText(6));
    const SIZE area = ClientSize(GetOutputWindow());
    EXPECT_EQ(ReplyTo("svg fig.svg"), "Saved the plot as " + folder + "fig.svg (" + std::to_string(area.cx) + " x " +
                                          std::to_string(area.cy) + ").");
    const std::string svg = ReadFileBytes(folder + "fig.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("<circle"), std::string::npos) << "style both draws markers";
    EXPECT_NE(svg.find(">&lt;x&gt; &amp; &quot;y&quot;</text>"), std::string::npos) << "the title, escaped";
    EXPECT_NE(svg.find(">t (s)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">x&amp;y</text>"), std::string::npos) << "the curve's name from the header, escaped";
    EXPECT_EQ(svg.find("<image"), std::string::npos) << "no bitmap";
    // The closing tag and its newline are 7 characters, so this fails if the file was cut short or
    // has anything after the root element.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    // A folder that occupies the name with "~" appended makes the write fail while fig.svg itself
    // stays writable.
    ASSERT_TRUE(CreateDirectoryA((folder + "fig.svg~").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReplyTo("svg fig.svg"), "Cannot write the file " + folder + "fig.svg; an earlier one is kept.");
    RemoveDirectoryA((folder + "fig.svg~").c_str());
    EXPECT_EQ(ReadFileBytes(folder + "fig.svg"), svg);
    EXPECT_EQ(ReplyTo("clear"), "No table yet: file NAME reads one.");
    EXPECT_EQ(ReplyTo("svg fig.svg"), "Nothing to save: No table yet: file NAME reads one.");
    // Saving with no table must not touch the earlier file either.
    EXPECT_EQ(ReadFileBytes(folder + "fig.svg"), svg);
}

// Pravix's table and a CSV file with a header and gaps, two curves each, a
// title and axis names at the window's first size: the legend and every
// label stay outside the frame, so no curve is covered. The picture is saved
// as plot.png in the test's folder.
TEST_F(PlotPlugin, LegendAndLabelsStayOutsideTheFrame)
{
    std::string table = "\r\n";
    for (int i = 0; i < 80; ++i)
        table += std::to_string(i * 0.1) + "  " + std::to_string(1 - std::cos(i * 0.1)) + " " +
                 std::to_string(std::sin(i * 0.1)) + "  1\r\n";
    WriteFileBytes(folder + "data", table);
    std::string csv = "t,y2,v2\r\n";
    // The gaps come in two forms: "nan" in y2 at rows 5, 15, 25 and 35, and an empty field in v2
    // at rows 3, 10, 17, 24, 31 and 38. Counted from 0, no row has both, and the reply below must
    // still count all 40.
    for (int i = 0; i < 40; ++i)
        csv += std::to_string(i * 0.2) + "," + (i % 10 == 5 ? std::string("nan") : std::to_string(0.5 + i * 0.03)) +
               "," + (i % 7 == 3 ? std::string() : std::to_string(-0.5 + std::sin(i * 0.2) / 2)) + "\r\n";
    WriteFileBytes(folder + "run 2.csv", csv);
    EXPECT_EQ(ReplyTo("file \"" + folder + "run 2.csv\""), folder + "run 2.csv: 40 rows of 3 columns.");
    const char* lines[] = {"y 2 3", "title Pravix: y and v over t", "xlabel t", "ylabel y and v", "style both"};
    ReplyTo("file " + folder + "data");
    for (const char* line : lines)
        EXPECT_EQ(ReplyTo(line), "(no reply)") << line;
    ASSERT_EQ(SaveShownPicture((folder + "plot.png").c_str(), pictureFormatPng, nullptr), pictureSaved);
    const Pixels pixels = ReadCanvas(currentCanvas);
    const int frameTop = FrameTop(pixels);
    ASSERT_GT(frameTop, 0);
    int frameLeft = 0;
    // The frame's top row is more than half black, so this scan and the one from the right both
    // stop on it. The bottom is then found by climbing the left edge's column.
    while (frameLeft < pixels.width && pixels.At(frameLeft, frameTop) != 0)
        ++frameLeft;
    int frameRight = pixels.width - 1;
    while (frameRight > 0 && pixels.At(frameRight, frameTop) != 0)
        --frameRight;
    int frameBottom = pixels.height - 1;
    while (frameBottom > frameTop && pixels.At(frameLeft, frameBottom) != 0)
        --frameBottom;
    ASSERT_GT(frameRight - frameLeft, pixels.width / 2);
    ASSERT_GT(frameBottom - frameTop, pixels.height / 2);
    constexpr std::uint32_t kText = 0x00202020;
    int textInside = 0, textOutside = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            if (pixels.At(x, y) != kText)
                continue;
            // Strict comparisons leave the frame's own lines out of the inside.
            const bool inside = x > frameLeft && x < frameRight && y > frameTop && y < frameBottom;
            (inside ? textInside : textOutside) += 1;
        }
    // Without this, the check for no text inside would also pass if no text were drawn or its
    // colour had changed.
    EXPECT_GT(textOutside, 100) << "title, legend, ticks and axis names are drawn";
    EXPECT_EQ(textInside, 0) << "no text covers the curves";
}
