// plot.dll in the real host: precise replies for bad input, and a curve
// that lands where its numbers say, in a canvas as large as the output area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/services/canvas.h"
#include "tests/win/services/service_session.h"

namespace {

constexpr std::uint32_t kFirstCurve = 0x00005AC8;  // RGB(0, 90, 200) as BGRX

std::string ReplyTo(const std::string& line)
{
    TypeCommand(line.c_str());
    const std::string status = StatusText();
    const size_t colon = status.find(": ");
    return status[0] == 'd' && colon != std::string::npos ? status.substr(colon + 2) : "(no reply)";
}

class PlotPlugin : public ServiceSession {
protected:
    void SetUp() override
    {
        ServiceSession::SetUp();
        folder = FolderForThisTest("plot-");
        OpenAsCurrentFile(ProgramPath("plot.dll"));
        ASSERT_TRUE(IsPluginLoaded());
    }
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
        {"file " + folder + "negative", folder + "negative: 2 rows of 2 columns."},
        {"ylog on", "No y value is above 0, so the log scale has nothing to show."},
        {"ylog off", "(no reply)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyTo(c.line), c.reply) << c.line;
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
    int curve = 0, left = pixels.width, right = 0, top = pixels.height, bottom = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.At(x, y) == kFirstCurve) {
                ++curve;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(curve, 100) << "the curve is drawn";
    // The legend's sample line is blue too; it lies near the top right.
    // Apart from it the curve spans the frame: wide and tall.
    EXPECT_GT(right - left, pixels.width / 2);
    EXPECT_GT(bottom - top, pixels.height / 2);
    // A diagonal: the left end of the curve is low, the right end high.
    int lowestAtLeft = -1;
    for (int y = pixels.height - 1; y >= 0 && lowestAtLeft < 0; --y)
        for (int x = left; x < left + 6 && x < pixels.width; ++x)
            if (pixels.At(x, y) == kFirstCurve)
                lowestAtLeft = y;
    EXPECT_GT(lowestAtLeft, pixels.height / 2) << "the curve starts at the bottom left";

    // Growing the window grows the canvas and draws it again.
    GrowMainWindow(40, 30);
    PumpMessages();
    ASSERT_NE(currentCanvas, nullptr);
    EXPECT_EQ(currentCanvas->width, area.cx + 40);
    EXPECT_EQ(currentCanvas->height, area.cy + 30);
}
