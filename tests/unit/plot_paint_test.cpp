// The plot's layout through a recording painter, the SVG text, and the file
// names of plot's commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugins/plot/plot_paint.h"
#include "plugins/plot/plot_svg.h"
#include "plugins/plot/plot_words.h"

namespace {

// Runs the plot's drawing code without a window: PaintPlot calls a PlotPainter, and kRecorder's
// callbacks store texts, curve points and clip boxes in a Recording that the layout test then
// measures. The SVG writer is checked through its finished text, and the helpers for curve names,
// quoted file names and folders through tables of cases. Tables come from TableOf, and each test
// frees its own. A PlotSpec only points at its files and column lists, so these must live as long
// as it is used.
struct DrawnText {
    PlotPoint at;
    std::string text;
    PlotAlign align;
    bool vertical;
    // The area the text takes up, with widths from SvgTextWidth, the same measure the recorder
    // gives the layout. Vertical text is centred on its point both ways and its align is not used.
    PlotBox Box() const
    {
        const int width = SvgTextWidth(text.c_str());
        if (vertical)
            return {at.x - kPlotLineHeight / 2, at.y - width / 2, at.x + kPlotLineHeight / 2, at.y + width / 2};
        // The point marks the left end, the middle or the right end of the text: centred at x 100
        // with width 40 it covers 80 to 120.
        const int left = align == PlotAlign::left ? at.x : align == PlotAlign::centre ? at.x - width / 2 : at.x - width;
        // The point's y is the top edge. The box is 2 pixels lower than a line, so texts one line
        // apart do not touch.
        return {left, at.y, left + width, at.y + kPlotLineHeight - 2};
    }
};

struct Recording {
    std::vector<DrawnText> texts;
    std::vector<PlotPoint> curvePoints;  // of polylines and markers
    std::vector<PlotBox> clips;
    // Up by one for each clip set and down by one for each taken away, so 0 at the end means they
    // were paired.
    int openClips = 0;
};

Recording* Of(void* context) { return static_cast<Recording*>(context); }

// The callbacks stand in the order of PlotPainter's members. The context is null here, so a test
// copies the painter and sets its own context before painting, as the recording callbacks write
// through it.
const PlotPainter kRecorder = {
    nullptr,
    [](void*, const char* text) { return SvgTextWidth(text); },
    [](void*, PlotPoint, PlotPoint, unsigned, int) {},
    [](void* c, const PlotPoint* points, int count, unsigned) {
        Of(c)->curvePoints.insert(Of(c)->curvePoints.end(), points, points + count);
    },
    [](void* c, PlotPoint at, unsigned) { Of(c)->curvePoints.push_back(at); },
    [](void* c, PlotPoint at, const char* text, PlotAlign align, bool vertical, unsigned) {
        Of(c)->texts.push_back({at, text, align, vertical});
    },
    [](void* c, const PlotBox* box) {
        // A null box takes the clip away, so only real boxes are stored.
        if (box != nullptr)
            Of(c)->clips.push_back(*box);
        Of(c)->openClips += box != nullptr ? 1 : -1;
    },
};

// Boxes that only share an edge do not overlap: one that ends at x 10 and one that starts there
// are apart.
bool Overlap(const PlotBox& a, const PlotBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Any numbers will do, because the recorder ignores colours.
const unsigned kColours[kPlotColours] = {1, 2, 3, 4, 5, 6, 7, 8};

// The caller owns the table and must free it. The check is an EXPECT because ASSERT can only be
// used in functions that return void.
PlotTable TableOf(const std::string& text)
{
    PlotTable table;
    char error[160];
    EXPECT_TRUE(ReadPlotTable(text.data(), text.size(), &table, error, sizeof error)) << error;
    return table;
}

// Pravix's table: t, y, v and the passes, 80 rows, no names.
PlotTable PravixTable()
{
    std::string text = "\r\n";
    for (int i = 0; i < 80; ++i)
        text += std::to_string(i * 0.1) + " " + std::to_string(1 - std::cos(i * 0.1)) + " " +
                std::to_string(std::sin(i * 0.1)) + " 1\r\n";
    return TableOf(text);
}

// Column 2 over column 1 of the one file.
PlotSpec SecondColumnOf(const PlotFile* files)
{
    // Static, because the returned spec keeps a pointer to it. Columns count from 0, so 1 is the
    // second.
    static const int yColumns[] = {1};
    PlotSpec spec;
    spec.files = files;
    spec.fileCount = 1;
    spec.yColumns = yColumns;
    spec.yCount = 1;
    spec.colours = kColours;
    return spec;
}

}  // namespace

// At the batch size of 160 x 120 and at the window's first size the texts
// never overlap one another, none lies inside the frame (so the legend
// covers no curve), and all stay on the surface.
TEST(PlotLayout, TextsKeepApartAndOutsideTheFrameAtEverySize)
{
    PlotTable table = PravixTable();
    // Both files share one table, so it is freed once. The long path makes the legend fight for
    // room.
    const PlotFile files[] = {{"data", &table}, {"C:\\results of a long week\\a rather long file name.txt", &table}};
    const int yColumns[] = {1, 2};
    const struct {
        int width, height, fileCount;
    } sizes[] = {{160, 120, 1}, {160, 120, 2}, {320, 240, 2}, {451, 300, 1}, {451, 300, 2}, {1200, 900, 2}};
    for (const auto& size : sizes) {
        PlotSpec spec;
        spec.files = files;
        spec.fileCount = size.fileCount;
        spec.yColumns = yColumns;
        spec.yCount = 2;
        spec.title = "Pravix: y and v over t";
        spec.xLabel = "t";
        spec.yLabel = "y and v";
        spec.colours = kColours;
        spec.style = PlotStyle::both;
        Recording recording;
        PlotPainter painter = kRecorder;
        painter.context = &recording;
        char problem[260] = "";
        const std::string at = std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                               std::to_string(size.fileCount) + " files";
        // A null reply means the plot was painted; otherwise it is the text of the refusal.
        ASSERT_EQ(PaintPlot(spec, size.width, size.height, painter, problem, sizeof problem), nullptr)
            << at << ": " << problem;
        // The one clip box is taken as the frame below, so there has to be exactly one.
        ASSERT_EQ(recording.clips.size(), 1u) << at;
        EXPECT_EQ(recording.openClips, 0) << at;
        const PlotBox frame = recording.clips[0];
        for (size_t i = 0; i < recording.texts.size(); ++i) {
            const PlotBox box = recording.texts[i].Box();
            const std::string& text = recording.texts[i].text;
            // The frame is drawn in by a pixel on each side, which lets a text touch its border
            // but not reach inside.
            EXPECT_FALSE(Overlap(box, {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}))
                << at << ": " << text << " lies in the frame";
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= size.width && box.bottom <= size.height)
                << at << ": " << text << " leaves the surface";
            // Looking only at earlier texts tests each pair once and spares a text from being
            // compared with itself.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(box, recording.texts[j].Box()))
                    << at << ": " << text << " runs into " << recording.texts[j].text;
        }
        // Without curves the checks above could pass on a picture that shows no data.
        EXPECT_FALSE(recording.curvePoints.empty()) << at;
    }
    FreePlotTable(&table);
}

TEST(PlotLayout, CurvesAreNamedByHeaderOrColumnAndByFileWhenThereAreSeveral)
{
    PlotTable first = TableOf("t,x,v\n0,1,2\n");
    PlotTable second = TableOf("0 1 2\n");
    const PlotFile files[] = {{"osc.csv", &first}, {"C:\\runs\\run 2.txt", &second}};
    const int yColumns[] = {1, 2};
    PlotSpec spec;
    spec.files = files;
    spec.yColumns = yColumns;
    spec.yCount = 2;
    const struct {
        int fileCount, curve;
        const char* name;
    } cases[] = {{1, 0, "x"},           {1, 1, "v"},           {2, 0, "x (osc.csv)"},
                 {2, 1, "v (osc.csv)"}, {2, 2, "column 2 (run 2.txt)"}, {2, 3, "column 3 (run 2.txt)"}};
    for (const auto& c : cases) {
        spec.fileCount = c.fileCount;
        char name[160];
        CurveName(spec, c.curve, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.fileCount << " files, curve " << c.curve;
    }
    FreePlotTable(&first);
    FreePlotTable(&second);
}

// Gaps break a line; a log axis leaves out what it cannot show; a range with
// no value to show is a reply, not an empty picture.
TEST(PlotLayout, GapsBreakTheLineAndEmptyRangesAreSaid)
{
    // The gap in the fourth line's neighbour is an x, the one in the last row a y. Both end a
    // line, which leaves the runs 0-1 and 3-4.
    PlotTable table = TableOf("0 0\n1 1\nnan 2\n3 3\n4 4\n5 nan\n");
    const PlotFile files[] = {{"t", &table}};
    PlotSpec spec = SecondColumnOf(files);
    int polylines = 0;
    PlotPainter painter = kRecorder;
    // The context is an int here, so the text and clip callbacks are replaced too: the recorder's
    // own would treat it as a Recording. A style with markers would need that callback replaced as
    // well.
    painter.context = &polylines;
    painter.polyline = [](void* c, const PlotPoint*, int count, unsigned) {
        EXPECT_EQ(count, 2);
        ++*static_cast<int*>(c);
    };
    painter.text = [](void*, PlotPoint, const char*, PlotAlign, bool, unsigned) {};
    painter.clip = [](void*, const PlotBox*) {};
    char problem[260] = "";
    EXPECT_EQ(PaintPlot(spec, 400, 300, painter, problem, sizeof problem), nullptr);
    EXPECT_EQ(polylines, 2) << "0-1 and 3-4";

    // The x values are there but both y fields are empty, so there is no y range to work out.
    PlotTable empty = TableOf("0,\n1,\n");
    const PlotFile emptyFiles[] = {{"g", &empty}};
    spec.files = emptyFiles;
    EXPECT_STREQ(PaintPlot(spec, 400, 300, painter, problem, sizeof problem),
                 "No y value to plot: every one is a gap.");
    spec.files = files;
    spec.fileCount = 0;
    EXPECT_STREQ(PaintPlot(spec, 400, 300, painter, problem, sizeof problem), "No table yet: file NAME reads one.");
    // Set back to 1 so that the small area is what gets refused, not the lack of a table.
    spec.fileCount = 1;
    EXPECT_STREQ(PaintPlot(spec, 40, 30, painter, problem, sizeof problem),
                 "The area of 40 x 30 pixels is too small for the plot.");
    FreePlotTable(&table);
    FreePlotTable(&empty);
}

// Every element the writer opens is closed, texts are escaped, and there
// is no bitmap.
TEST(PlotSvg, IsWellFormedVectorText)
{
    PlotTable table = TableOf("# t a<b\n0 1\n1 2\n2 nan\n3 4\n");
    const PlotFile files[] = {{"a&b", &table}};
    PlotSpec spec = SecondColumnOf(files);
    // Holds the characters that need escaping and a control character, which is expected to come
    // out as a question mark.
    spec.title = "\"R&D\" <1>\x01";
    SvgText svg;
    char problem[260] = "";
    ASSERT_TRUE(WritePlotSvg(spec, 451, 300, &svg, problem, sizeof problem));
    // Copied before the writer's buffer is freed on the next line.
    const std::string out(svg.text, svg.length);
    FreeSvgText(&svg);
    // Searching backwards from position 0 finds a match only at the very start, so this checks how
    // the text begins.
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<svg ", 0), 0u);
    // The > before and the </text> behind pin down the whole content of the element, not just a
    // part of it.
    EXPECT_NE(out.find(">&quot;R&amp;D&quot; &lt;1&gt;?</text>"), std::string::npos) << out;
    EXPECT_NE(out.find(">a&lt;b</text>"), std::string::npos);
    EXPECT_EQ(out.find("<image"), std::string::npos);
    // Tags balance: each <name ...> that does not end in "/>" has its </name>.
    std::vector<std::string> open;
    for (size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
        const size_t end = out.find('>', at);
        ASSERT_NE(end, std::string::npos);
        const std::string tag = out.substr(at + 1, end - at - 1);
        // The XML declaration and elements closed in their own tag have no closing tag to wait
        // for.
        if (tag[0] == '?' || tag.back() == '/')
            continue;
        if (tag[0] == '/') {
            ASSERT_FALSE(open.empty()) << tag;
            // A closing tag must match the element opened last, so wrong nesting fails even where
            // the counts agree.
            EXPECT_EQ(open.back(), tag.substr(1));
            open.pop_back();
        } else {
            // The name ends at the first blank. Without one, find gives npos and the whole tag is
            // taken.
            open.push_back(tag.substr(0, tag.find(' ')));
        }
    }
    EXPECT_TRUE(open.empty());
    FreePlotTable(&table);
}

TEST(PlotWords, QuotedNamesAndWhereANameIsLookedFor)
{
    const struct {
        std::vector<std::string> words;
        NameRead read;
        const char* name;
    } cases[] = {
        {{"file", "osc.txt"}, NameRead::read, "osc.txt"},
        {{"file", "\"my", "data.txt\""}, NameRead::read, "my data.txt"},
        {{"file", "\"one\""}, NameRead::read, "one"},
        {{"file", "\"a", "b", "c\""}, NameRead::read, "a b c"},
        {{"file"}, NameRead::missing, ""},
        {{"file", "\"\""}, NameRead::missing, ""},
        {{"file", "my", "data"}, NameRead::several, ""},
        {{"file", "\"my", "data"}, NameRead::unclosed, ""},
        {{"file", "\"a\"b\""}, NameRead::unclosed, ""},
        {{"file", "\"a\"", "b"}, NameRead::several, ""},
        {{"file", std::string(300, 'n')}, NameRead::tooLong, ""},
    };
    for (const auto& c : cases) {
        // The reader takes char pointers and the case is const, so it works on copies, which must
        // outlive the pointers made from them.
        std::vector<std::string> copies = c.words;
        std::vector<char*> words;
        for (std::string& word : copies)
            words.push_back(word.data());
        char name[260] = "";
        // The 1 is the index of the first word of the name, after the command itself.
        EXPECT_EQ(ReadNameWords(static_cast<int>(words.size()), words.data(), 1, name, sizeof name), c.read)
            << c.words.back();
        if (c.read == NameRead::read) {
            EXPECT_STREQ(name, c.name);
        }
    }

    char folder[260];
    // The folder keeps its closing backslash, so a file name can be put straight behind it.
    EXPECT_TRUE(ScriptFolderFromTitle("Kalvos - Plot - Script=C:\\My Scripts\\osc.kvs", folder, sizeof folder));
    EXPECT_STREQ(folder, "C:\\My Scripts\\");
    EXPECT_FALSE(ScriptFolderFromTitle("Kalvos - Plot - DLL=C:\\p\\plot.dll", folder, sizeof folder));
    EXPECT_FALSE(ScriptFolderFromTitle("Kalvos - Script=osc.kvs", folder, sizeof folder)) << "no folder";
    EXPECT_FALSE(ScriptFolderFromTitle("Kalvos", folder, sizeof folder));

    char paths[2][260];
    // The script's folder comes first, the working folder second.
    ASSERT_EQ(NameCandidates("osc.txt", "C:\\s\\", "C:\\w\\", paths), 2);
    EXPECT_STREQ(paths[0], "C:\\s\\osc.txt");
    EXPECT_STREQ(paths[1], "C:\\w\\osc.txt");
    // Folders are compared without regard to case or the kind of slash, so the same file is not
    // listed twice.
    ASSERT_EQ(NameCandidates("osc.txt", "c:/S/", "C:\\s\\", paths), 1) << "one folder, written two ways";
    ASSERT_EQ(NameCandidates("sub\\osc.txt", "", "C:\\w\\", paths), 1);
    EXPECT_STREQ(paths[0], "C:\\w\\sub\\osc.txt");
    // A name with a drive or a server is complete in itself and is not joined to either folder.
    ASSERT_EQ(NameCandidates("D:\\d\\osc.txt", "C:\\s\\", "C:\\w\\", paths), 1);
    EXPECT_STREQ(paths[0], "D:\\d\\osc.txt");
    ASSERT_EQ(NameCandidates("\\\\server\\share\\osc.txt", "C:\\s\\", "C:\\w\\", paths), 1);
    EXPECT_EQ(NameCandidates(std::string(250, 'n').c_str(), "C:\\folder\\", "C:\\w\\", paths), 1)
        << "too long with the script's folder, still within the working folder";
}
