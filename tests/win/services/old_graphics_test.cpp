// The graphics function group of the older interface, checked in the pixels
// of its surfaces and on the screen: brushes and fonts from their records,
// surfaces, and the scrolling text area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/services/old_graphics.h"
#include "tests/win/services/service_session.h"

namespace {

GraphicsFunctionGroup& group = graphicsFunctionGroup;

// A red level per line, so each line's rows can be told apart.
std::uint32_t LineColor(int line) { return RGB(20 * line, 0, 0); }
// Swaps the red and blue bytes of a COLORREF to match the pixels read back: RGB(20, 0, 0) is
// 0x00000014 and becomes 0x00140000.
std::uint32_t AsBgrx(COLORREF color) { return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color); }

struct Rows {
    int first;
    int end;  // exclusive
    int line;
};

// The column near the right edge shows only the line's background.
void ExpectRows(const MemorySurface& surface, const std::vector<Rows>& rows)
{
    // The surface's bitmap stays selected in its own context, so its pixels are copied into a
    // second bitmap and read from there.
    HDC copyDc = CreateCompatibleDC(surface.dc);
    // The copy is made compatible with the surface's context because a new memory context holds a
    // monochrome bitmap, which would lose the colours.
    HBITMAP copy = CreateCompatibleBitmap(surface.dc, surface.width, surface.height);
    HGDIOBJ previous = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, surface.width, surface.height, surface.dc, 0, 0, SRCCOPY);
    // The copy is deselected before it is read, as GDI expects of a bitmap passed to GetDIBits.
    SelectObject(copyDc, previous);
    DeleteDC(copyDc);
    Pixels pixels = ReadBitmap(copy);
    DeleteObject(copy);
    for (const Rows& r : rows) {
        for (int y = r.first; y < r.end; ++y)
            ASSERT_EQ(pixels.At(surface.width - 2, y), AsBgrx(LineColor(r.line))) << "row " << y << " line " << r.line;
    }
}

// Fixture whose text area, brush record and font record are shared by its helpers. They start
// zeroed, so TearDown can run after a test that never filled them.
class OldGraphics : public ServiceSession {
protected:
    TextArea area = {};
    BrushSpec background = {};
    FontSpec font = {};

    // A text area of width x height on the output area's window, its lines
    // as tall as a font of cellHeight pixels.
    void MakeTextArea(int width, int height, int cellHeight)
    {
        // The null context and bitmap mean that CreateSurface has nothing earlier to replace.
        area.surface = MemorySurface{group.GetOutputWindow(), nullptr, nullptr, width, height};
        group.CreateSurface(&area.surface);
        ASSERT_NE(area.surface.dc, nullptr);
        background.color = LineColor(0);
        group.MakeBrush(&background);
        group.ClearSurface(&area.surface, background.brush);
        // GDI takes a positive height as the cell height, which is what makes a line as tall as
        // the number asked for.
        font.height = cellHeight;
        font.weight = FW_NORMAL;
        std::strcpy(font.faceName, "Tahoma");
        SelectObject(area.surface.dc, group.MakeFont(&font));
        area.background = &background;
        // The line starts with no height at the top. Its width is set here, and its bottom is
        // worked out when text is drawn.
        area.line = RECT{0, 0, width, 0};
        area.format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
    }

    void DrawLine(int number)
    {
        // The area points at this same record, so remaking its brush changes the colour of the
        // next line without touching the area. Numbers up to 12 keep the red level 20 * number
        // within a byte.
        background.color = LineColor(number);
        group.MakeBrush(&background);
        group.DrawTextLine(&area, "Ab");
    }

    void TearDown() override
    {
        // The order matters: the surface is withdrawn from the output area before it is destroyed,
        // and its context goes before the font that is still selected into it.
        group.HideSurface();
        group.DestroySurface(&area.surface);
        group.DeleteHandle(reinterpret_cast<HandleRecord*>(&background));
        group.DeleteHandle(reinterpret_cast<HandleRecord*>(&font));
        ServiceSession::TearDown();
    }
};

TEST_F(OldGraphics, TextAreaScrollsWhenALinePassesTheBottom)
{
    MakeTextArea(80, 100, 16);
    RECT measured = {0, 0, 80, 0};
    DrawTextA(area.surface.dc, "Ab", -1, &measured, area.format | DT_CALCRECT);
    // All row numbers below rest on this height, so the test stops if the installed font measures
    // differently.
    ASSERT_EQ(measured.bottom, 16) << "the example needs 16-pixel lines";

    for (int line = 1; line <= 6; ++line) {
        EXPECT_EQ(area.line.top, 16 * (line - 1));
        DrawLine(line);
    }
    // Six lines of 16 rows end at row 96, leaving rows 96 to 99 in the background colour.
    ExpectRows(area.surface, {{0, 16, 1}, {16, 32, 2}, {64, 80, 5}, {80, 96, 6}, {96, 100, 0}});

    DrawLine(7);  // measured at 96..112: up by 12, drawn at 84..100
    ExpectRows(area.surface, {{0, 4, 1}, {4, 20, 2}, {68, 84, 6}, {84, 100, 7}});
    // Drawing leaves the line just below the surface. Room for it is made when the next line is
    // drawn, not now.
    EXPECT_EQ(area.line.top, 100);
    EXPECT_EQ(area.line.bottom, 116);

    DrawLine(8);  // up by 16, drawn at 84..100 again
    ExpectRows(area.surface, {{0, 4, 2}, {4, 20, 3}, {52, 68, 6}, {68, 84, 7}, {84, 100, 8}});
    EXPECT_EQ(area.line.top, 100);
    EXPECT_EQ(area.line.right, 80) << "the line keeps its width";
}

TEST_F(OldGraphics, LineTallerThanTheSurfaceIsDrawnFromTheTop)
{
    MakeTextArea(300, 100, 120);  // wide enough that the text leaves the last column alone
    // A line of 120 rows cannot fit in 100. Moving it up by its full overflow would put its top at
    // -20, so it is held at 0 and the lowest 20 rows are cut off.
    area.line = RECT{0, 50, 300, 50};
    DrawLine(3);
    ExpectRows(area.surface, {{0, 100, 3}});
    EXPECT_EQ(area.line.top, 120) << "advanced from 0..120";
    EXPECT_EQ(area.line.bottom, 240);
}

TEST_F(OldGraphics, ScrollAndAdvanceMarkTheWindowForRedrawing)
{
    MakeTextArea(80, 100, 16);
    HWND output = group.GetOutputWindow();
    // The line reaches 6 rows past the bottom at 100, so scrolling should move it to 84..100 and
    // mark the rows above it.
    area.line = RECT{0, 90, 80, 106};
    ValidateRect(output, nullptr);
    group.ScrollForLine(&area);
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(output, &update, FALSE));
    EXPECT_EQ(update.bottom, 84) << "the lines above moved up by 6";
    EXPECT_EQ(area.line.top, 84);

    ValidateRect(output, nullptr);
    // Advancing marks the line's own rows, 84 to 99, and then moves the line down by its height of
    // 16.
    group.AdvanceLine(&area);
    ASSERT_TRUE(GetUpdateRect(output, &update, FALSE));
    EXPECT_EQ(update.top, 84);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(area.line.top, 100);

    // Without a window or a context nothing is drawn or marked, the line still moves.
    TextArea bare = {};
    bare.surface.height = 100;
    // The line overshoots by 12, so it goes to 84..100 and then advances to a top of 100, just as
    // it would with a real surface.
    bare.line = RECT{0, 96, 80, 112};
    group.DrawTextLine(&bare, "x");
    EXPECT_EQ(bare.line.top, 100);
}

TEST_F(OldGraphics, FontRecordGivesItsFieldsAndALongFaceNameIsCut)
{
    struct {
        FontSpec font;
        char after[8];  // what follows the record in the plug-in's memory
    } record = {};
    record.font.height = -13;
    record.font.width = 7;
    record.font.weight = FW_BOLD;
    record.font.italic = 1;
    record.font.strikeOut = 1;
    // With all 32 bytes filled there is no terminator to stop at, so the length has to be limited
    // by the field's size.
    std::memset(record.font.faceName, 'F', sizeof record.font.faceName);  // 32, no terminator
    std::memset(record.after, 'X', sizeof record.after);

    HFONT made = group.MakeFont(&record.font);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(record.font.font, made);
    LOGFONTA description = {};
    ASSERT_EQ(GetObjectA(made, sizeof description, &description), static_cast<int>(sizeof description));
    // LOGFONTA has room for 32 characters including the terminator, so 31 of the name remain.
    EXPECT_EQ(std::string(description.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(description.lfHeight, -13);
    EXPECT_EQ(description.lfWidth, 7);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(description.lfItalic, 1);
    EXPECT_EQ(description.lfUnderline, 0);
    EXPECT_EQ(description.lfStrikeOut, 1);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);

    std::strcpy(record.font.faceName, "Arial");
    // The record still holds the first font. MakeFont deletes that one before or after storing the
    // new handle, so callers must not keep the old one.
    HFONT again = group.MakeFont(&record.font);
    EXPECT_EQ(GetObjectType(made), 0u) << "the previous font is deleted";
    GetObjectA(again, sizeof description, &description);
    EXPECT_STREQ(description.lfFaceName, "Arial");
    group.DeleteHandle(reinterpret_cast<HandleRecord*>(&record.font));
    EXPECT_EQ(record.font.font, nullptr);
    EXPECT_EQ(GetObjectType(again), 0u);
}

TEST_F(OldGraphics, BrushRecordIsReplacedAndDeleteHandleClearsIt)
{
    BrushSpec brush = {nullptr, RGB(10, 20, 30)};
    HBRUSH first = group.MakeBrush(&brush);
    LOGBRUSH description = {};
    GetObjectA(first, sizeof description, &description);
    EXPECT_EQ(description.lbColor, RGB(10, 20, 30));
    EXPECT_EQ(description.lbStyle, static_cast<UINT>(BS_SOLID));
    brush.color = RGB(1, 2, 3);
    HBRUSH second = group.MakeBrush(&brush);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(brush.brush, second);

    // The handle is the first member of the brush record, which lets DeleteHandle treat it as a
    // generic record.
    auto* record = reinterpret_cast<HandleRecord*>(&brush);
    // The record itself is returned and its handle is set to null, so a repeated call has nothing
    // left to delete.
    EXPECT_EQ(group.DeleteHandle(record), record);
    EXPECT_EQ(brush.brush, nullptr);
    EXPECT_EQ(GetObjectType(second), 0u);
    EXPECT_EQ(group.DeleteHandle(record), record) << "a null handle changes nothing";
}

TEST_F(OldGraphics, SurfacesAreMadeAgainAndFilled)
{
    MemorySurface surface = {group.GetOutputWindow(), nullptr, nullptr, 30, 20};
    EXPECT_EQ(group.GetOutputWindow(), hostServiceTable.GetOutputWindow());
    group.CreateSurface(&surface);
    // The old handles are saved because the second CreateSurface overwrites them in the record.
    HDC firstDc = surface.dc;
    HBITMAP firstBitmap = surface.bitmap;
    ASSERT_NE(firstDc, nullptr);
    EXPECT_EQ(GetCurrentObject(surface.dc, OBJ_BITMAP), surface.bitmap);
    group.CreateSurface(&surface);
    EXPECT_EQ(GetObjectType(firstDc), 0u) << "the previous context is deleted";
    EXPECT_EQ(GetObjectType(firstBitmap), 0u) << "and its bitmap";

    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    group.ClearSurface(&surface, blue);
    // The arguments are left, top, width and height: columns 5 to 14 and rows 5 to 8 turn green,
    // so (15, 8) and (5, 9) are the first pixels outside.
    group.FillBox(surface.dc, 5, 5, 10, 4, green);
    group.FillBox(surface.dc, 0, 0, 30, 20, nullptr);  // no brush: nothing
    EXPECT_EQ(GetPixel(surface.dc, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(surface.dc, 14, 8), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(surface.dc, 15, 8), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(surface.dc, 5, 9), RGB(0, 0, 255));

    // Pending updates are cleared first, so the area found afterwards can be traced to the call
    // with the null brush.
    ValidateRect(surface.window, nullptr);
    group.ClearSurface(&surface, nullptr);
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(surface.window, &update, FALSE)) << "a null brush only marks it";
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 20);
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), RGB(0, 0, 255));

    group.DestroySurface(&surface);
    EXPECT_EQ(surface.dc, nullptr);
    EXPECT_EQ(surface.bitmap, nullptr);
    DeleteObject(blue);
    DeleteObject(green);
}

TEST_F(OldGraphics, OutputAreaShowsTheRegisteredSurfaceUnlessACanvasIsCurrent)
{
    ASSERT_EQ(LoadPlugin(FixturePath("fx_older.dll").c_str(), 0), 1);
    area.surface = MemorySurface{group.GetOutputWindow(), nullptr, nullptr, 50, 40};
    group.CreateSurface(&area.surface);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    group.ClearSurface(&area.surface, blue);
    // The brush is needed only while filling; the blue pixels stay in the surface's bitmap.
    DeleteObject(blue);
    group.ShowSurface(&area.surface);
    Pixels screen = ReadOutputFromScreen();
    EXPECT_EQ(screen.At(10, 10), 0x000000FFu);
    EXPECT_EQ(screen.At(49, 39), 0x000000FFu);
    // The surface is 50 wide, so column 49 is its last and column 50 the first to show grey.
    EXPECT_EQ(screen.At(50, 10), kGreyPixel) << "beyond the surface's bitmap";

    // The canvas is smaller than the surface on purpose: (30, 10) lies inside the surface but
    // outside the canvas, so grey there shows that the canvas replaces the surface instead of
    // being painted over it.
    CanvasBitmap* canvas = hostServiceTable.CreateCanvasBitmap(20, 20);
    hostServiceTable.SelectCanvas(canvas, 0);
    screen = ReadOutputFromScreen();
    EXPECT_EQ(screen.At(10, 10), 0u) << "the black canvas";
    EXPECT_EQ(screen.At(30, 10), kGreyPixel) << "not the surface";
    hostServiceTable.SelectCanvas(nullptr, 0);
    hostServiceTable.DeleteCanvasBitmap(canvas);

    group.HideSurface();
    EXPECT_EQ(ReadOutputFromScreen().At(10, 10), kGreyPixel);
}

}  // namespace
