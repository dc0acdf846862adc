// The Fortran template and the SDK's examples, each built from the installed
// SDK and started in the installed host with the script beside its DLL: what
// an author sees in the title, the console, the status bar and the picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/support/test_files.h"
#include "tests/support/wait_until.h"

namespace {

// These ids must equal the ones the host gives the child controls of its main window: every read
// of the status bar, the picture or the console goes by id alone.
constexpr int kStatusBarId = 10;
constexpr int kOutputAreaId = 20;
constexpr int kConsoleId = 22;

// Within one file such globals are initialised in the order of their definitions, so authorDir
// must stay above programFolder, which is built from it.
const std::string authorDir = WindowsPath(std::string("Z:") + KALVOS_SDK_TEST_DIR);
// The trailing backslash is part of the value: callers append a file name to it directly, as in
// programFolder + "squares.txt".
const std::string programFolder = authorDir + "\\Kalvos\\";

// Kalvos.exe "<build folder>\script.kvs", as the README's loop does.
KalvosProcess StartScript(const std::string& project, const std::string& script)
{
    // The quotes keep a path with spaces one argument. StartScript("examples", "heat.kvs") passes
    // "<authorDir>\examples\build\heat.kvs".
    return StartKalvos(programFolder, "\"" + authorDir + "\\" + project + "\\build\\" + script + "\"");
}

// Kalvos.exe of the program folder started in another current folder, as
// from a shell in the build folder.
KalvosProcess StartIn(const std::string& currentFolder, const std::string& arguments)
{
    KalvosProcess process = {};
    // With no application name given below, Windows takes the program from the first word of this
    // line, so the path is complete and quoted. It is a local string because CreateProcessA takes
    // a writable command line, not a const one.
    std::string commandLine = "\"" + programFolder + "Kalvos.exe\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The child starts in currentFolder, so a relative name in its arguments, such as plot.kvs, is
    // resolved there and not in the test's own folder.
    CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, currentFolder.c_str(), &startup,
                   &process.info);
    return process;
}

// Callers follow this with ASSERT_NE, which leaves the test before its CloseAndWait. A host that
// showed no main window is therefore ended here, or it would go on running beside the later tests.
HWND MainWindowOrEnd(KalvosProcess& kalvos)
{
    HWND window = WaitForMainWindow(kalvos);
    if (window == nullptr)
        TerminateProcess(kalvos.info.hProcess, 1);
    return window;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, top-down
    // Rows lie one after the other without padding: in a picture 320 wide, (40, 100) is element
    // 100 * 320 + 40 = 32040. There is no range check, so a caller must know the picture's size
    // before it asks for a pixel.
    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// For 0xC82828 the three helpers give 200, 40 and 40.
int Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
int Green(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
int Blue(std::uint32_t pixel) { return pixel & 0xFF; }

// What the output area shows on the screen now.
Picture ReadOutputArea(HWND mainWindow)
{
    HWND output = GetDlgItem(mainWindow, kOutputAreaId);
    RECT client = {};
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(output, &client);
    POINT origin = {0, 0};
    // The copy below reads from the screen, so the area's corner is needed in screen coordinates.
    ClientToScreen(output, &origin);
    // One element for each pixel is exactly what GetDIBits writes at 32 bits, where a row needs no
    // padding. An area of size zero gives width 0, which WaitForPicture takes as not ready.
    Picture picture{client.right, client.bottom, std::vector<std::uint32_t>(client.right * client.bottom)};
    // The screen, not the window: another process's window reads as black here.
    HDC windowDc = GetDC(nullptr);
    HDC copyDc = CreateCompatibleDC(windowDc);
    // The bitmap is made compatible with the screen's DC, not with copyDc: a new memory DC holds a
    // monochrome bitmap, and one made to match it would lose the colours.
    HBITMAP copy = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, client.right, client.bottom, windowDc, origin.x, origin.y, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a DC, so the previous one goes back
    // in before the pixels are read.
    SelectObject(copyDc, previous);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // The negative height asks for the top row first, so that At(0, 0) is the top left pixel. A
    // positive one would turn the picture upside down.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    GetDIBits(copyDc, copy, 0, client.bottom, picture.rgb.data(), &info, DIB_RGB_COLORS);
    DeleteDC(copyDc);
    DeleteObject(copy);
    ReleaseDC(nullptr, windowDc);
    // The fourth byte of such a pixel is unused and may hold anything. Clearing it lets the tests
    // compare whole values with constants like 0xFFFFFF.
    for (std::uint32_t& pixel : picture.rgb)
        pixel &= 0x00FFFFFF;
    return picture;
}

// The output area once it shows what the test waits for; the last read otherwise.
Picture WaitForPicture(HWND mainWindow, const std::function<bool(const Picture&)>& shows)
{
    Picture picture;
    // Each try stores its picture before judging it, so after a timeout the caller holds what was
    // really on the screen and its own checks can report it. The width is tested first: shows is
    // never called for an area of zero width. Callers must still check the result, as a timeout is
    // not reported here.
    WaitUntil([&] { return (picture = ReadOutputArea(mainWindow)).width > 0 && shows(picture); });
    return picture;
}

// Comparing these texts instead of the numbers makes a failed check print colours as RRGGBB. The
// leading zeros stay, so 0x006400 becomes "006400".
std::string Hex(std::uint32_t pixel)
{
    char text[16];
    snprintf(text, sizeof text, "%06X", static_cast<unsigned>(pixel));
    return text;
}

TEST(FortranTemplate, PrintsItsRk4TableInTheHost)
{
    KalvosProcess kalvos = StartScript("fortran_template", "rk4.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("RK4"), std::string::npos) << WindowText(window);
    const std::string console = ItemText(window, kConsoleId);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // console begins with this text.
    EXPECT_EQ(console.rfind("rk4.dll is loaded. Type: rk4 STEPS T\r\n"
                            "       t           x       cos t       error\r\n"
                            "  0.0000  1.00000000  1.00000000   0.000E+00\r\n",
                            0),
              0u)
        << console;
    // Eight steps of pi / 8: nine rows, the last x(pi) against cos(pi) = -1,
    // with the error of RK4 at that step size.
    const std::string lastRow = "\r\n  3.1416 -0.99980002 -1.00000000   2.000E-04";
    // The console must end with this row, without a line end after it. If the row is missing, npos
    // makes the difference the console's size plus one, which does not match either.
    EXPECT_EQ(console.size() - console.rfind(lastRow), lastRow.size()) << console;
    // The loaded line, the heading and nine rows are eleven lines; the last has no line end, which
    // leaves ten.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 10) << console;
    // ItemText reads once and does not wait, so the script's command must have run by the time the
    // main window is found. The number after d goes up with each command, whether from the script
    // or typed: the next line typed here is answered as d2, and an old status cannot pass for a
    // new reply.
    EXPECT_EQ(ItemText(window, kStatusBarId), "d1: rk4: 8 steps, error at T  2.000E-04");

    // Zero is the first value below the range of STEPS. The next line uses a command name the
    // plug-in does not have.
    TypeLine(window, "rk4 0 1");
    EXPECT_EQ(WaitForStatus(window, "d2: rk4: STEPS is a whole number from 1 to 1000, T a number"),
              "d2: rk4: STEPS is a whole number from 1 to 1000, T a number");
    TypeLine(window, "euler 8 1");
    EXPECT_EQ(WaitForStatus(window, "d3: Unknown command: try rk4 STEPS T"), "d3: Unknown command: try rk4 STEPS T");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(FortranModule, HelpersForFilesThePauseBoxAndReplies)
{
    const std::string data = programFolder + "fortran-helpers.dat";
    // A file left by an earlier run must not stand in for the one that this run has to write. The
    // result is ignored, as the file is usually not there.
    DeleteFileA(data.c_str());
    // The DLL itself is the argument, with no script, so the first line typed is answered as d1.
    KalvosProcess kalvos = StartKalvos(programFolder, "\"" + FixturePath("fx_fortran_helpers.dll") + "\"");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Fortran helpers"), std::string::npos) << WindowText(window);
    EXPECT_EQ(ItemText(window, kConsoleId), "loaded");

    // The order matters: the file is written before it is read, and boxtexts runs before any pause
    // command, when the three texts are still empty. In the last step the runs of blanks between
    // words shrink to one.
    struct Step {
        const char* line;
        const char* status;
    };
    // Each reply comes from a blank-padded variable: exact texts show the
    // blanks dropped and the NUL in place.
    const Step steps[] = {
        {"write fortran-helpers.dat", "d1: wrote 18 characters"},
        {"read fortran-helpers.dat", "d2: read 4 numbers, sum 11.25"},
        {"read no-such.dat", "d3: cannot read no-such.dat"},
        {"boxtexts", "d4: [] [] []"},
        {"say   spaced   words ", "d5: spaced words"},
    };
    for (const Step& step : steps) {
        TypeLine(window, step.line);
        EXPECT_EQ(WaitForStatus(window, step.status), step.status) << step.line;
    }
    // The text is 17 characters and a line end, the 18 of the first reply. On disk the line end is
    // CR LF, so the file has 19 bytes. The four numbers add up to 11.25, as the second reply says.
    EXPECT_EQ(ReadFileBytes(data), "1.5 2  3.25  4.50\r\n");

    // The box's texts are the helper's copies, still there at later commands;
    // the reply of boxtexts holds the match, so it brings the box up itself.
    TypeLine(window, "pause check");
    EXPECT_EQ(WaitForStatus(window, "d6: armed"), "d6: armed");
    const char* const replies[] = {"boxtexts", "say a check here"};
    const char* const statuses[] = {"d7: [check] [Fortran box] []", "d8: a check here"};
    const int answers[] = {IDYES, IDNO};
    // Yes to the first box leaves it armed, so the second reply with the match brings up another.
    // No to that one disarms it, which the line typed after the loop relies on.
    for (int i = 0; i < 2; ++i) {
        TypeLine(window, replies[i]);
        HWND box = WaitForBox(kalvos);
        ASSERT_NE(box, nullptr) << replies[i];
        EXPECT_EQ(WindowText(box), "Fortran box");
        EXPECT_FALSE(BoxText(box).empty()) << "the host's own text for a null one";
        // The reply is already in the status bar while its box is still open, so this is read
        // before a button is pressed.
        EXPECT_EQ(ItemText(window, kStatusBarId), statuses[i]);
        PressButton(box, answers[i]);
        // Gone before the next line, which must not find this box again.
        ASSERT_TRUE(WaitUntilGone(box));
        EXPECT_EQ(WaitForStatus(window, statuses[i]), statuses[i]);
    }
    // No disarmed it.
    TypeLine(window, "say check");
    EXPECT_EQ(WaitForStatus(window, "d9: check"), "d9: check");
    // A reply can be visible while its box is up, so seeing d9 alone would not show that no box
    // belongs to it. This check looks for one separately.
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

constexpr std::uint32_t kViridisLow = 0x440154;   // 68, 1, 84
constexpr std::uint32_t kViridisHigh = 0xFDE725;  // 253, 231, 37

// White text pixels in each third of the colour bar's number column.
std::vector<int> BarTextRows(const Picture& p, int fieldWidth)
{
    // One count for each third, top to bottom. A pixel row adds at most one, however many white
    // pixels it has.
    std::vector<int> rows(3);
    for (int y = 0; y < p.height; ++y) {
        bool text = false;
        // The first 28 columns after the field are skipped, which leaves out the coloured strip
        // that the tests sample at column 16. Only pure white counts, not the blended edges of
        // letters.
        for (int x = fieldWidth + 28; x < p.width && !text; ++x)
            text = p.At(x, y) == 0xFFFFFF;
        // For a height of 64, rows 0 to 21 fall in the first third, 22 to 42 in the second and 43
        // to 63 in the last.
        rows[y * 3 / p.height] += text;
    }
    return rows;
}

TEST(FortranModule, ShowsAFieldAndRefusesBadArgumentsWithTheirCodes)
{
    KalvosProcess kalvos = StartKalvos(programFolder, "\"" + FixturePath("fx_fortran_helpers.dll") + "\"");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    TypeLine(window, "field");
    EXPECT_EQ(WaitForStatus(window, "d1: field 0"), "d1: field 0");
    // a(4, 2): row 1 lo, hi, below lo, above hi; row 2 NaN, +inf, -inf, 0.5;
    // a colour bar and the output area fitted to it.
    Picture picture =
        WaitForPicture(window, [](const Picture& p) { return p.width == 4 + 96 && p.At(1, 0) == kViridisHigh; });
    // Both sizes are asserted before single pixels are read, because At does not check its
    // arguments. Of the 100 columns, 4 are the field's and 96 the colour bar's.
    ASSERT_EQ(picture.width, 4 + 96);
    ASSERT_EQ(picture.height, 64);
    // Indexed by row, then column. A value below lo and minus infinity both take the low colour,
    // plus infinity the high one, and NaN its own magenta. The fourth column is left out: its
    // upper pixel, above hi, is checked on its own below.
    const std::uint32_t expected[2][3] = {{kViridisLow, kViridisHigh, kViridisLow},
                                          {0xFF00FF, kViridisHigh, kViridisLow}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Hex(picture.At(x, y)), Hex(expected[y][x])) << x << ", " << y;
    }
    EXPECT_EQ(Hex(picture.At(3, 0)), Hex(kViridisHigh)) << "clamped";
    // Both samples lie eight rows in from an end of the bar: row 8 from the top, and row 55 of 0
    // to 63 from the bottom.
    EXPECT_EQ(Hex(picture.At(4 + 16, 8)), Hex(kViridisHigh)) << "the bar's top";
    EXPECT_EQ(Hex(picture.At(4 + 16, 64 - 9)), Hex(kViridisLow)) << "the bar's bottom";
    for (int rows : BarTextRows(picture, 4))
        EXPECT_GT(rows, 3) << "the bar's numbers";

    TypeLine(window, "badfield");
    // One reply carries the codes of eight refused calls, so a changed code or a changed order
    // shows up in a single comparison.
    EXPECT_EQ(WaitForStatus(window, "d2: -3 -4 -4 -4 -4 -5 -6 -7"), "d2: -3 -4 -4 -4 -4 -5 -6 -7");
    // Bad calls draw nothing. The top half holds the field, the bar's top and
    // two of its numbers; a tooltip may cover the bottom of so small an area.
    const Picture after = ReadOutputArea(window);
    ASSERT_EQ(after.width, picture.width);
    // Half of the 64 rows are compared. ASSERT ends the test at the first pixel that differs,
    // where EXPECT could print up to 3200 messages.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < after.width; ++x)
            ASSERT_EQ(Hex(after.At(x, y)), Hex(picture.At(x, y))) << x << ", " << y;
    }
    TypeLine(window, "objects");
    EXPECT_EQ(WaitForStatus(window, "d3: 1 1 1 0 1 0"), "d3: 1 1 1 0 1 0");
    TypeLine(window, "console");
    EXPECT_EQ(WaitForStatus(window, "d4: written"), "d4: written");
    EXPECT_EQ(ItemText(window, kConsoleId), "12345678");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, HeatShowsThePlateWithItsColourBar)
{
    KalvosProcess kalvos = StartScript("examples", "heat.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Heat equation"), std::string::npos) << WindowText(window);
    // Only the start of the reply is compared; the time reached after "t = " is left open.
    EXPECT_EQ(ItemText(window, kStatusBarId).rfind("d1: heat: 1000 steps, t = ", 0), 0u)
        << ItemText(window, kStatusBarId);
    // As constants, these can be used in the lambdas below without being captured.
    constexpr int nx = 240, ny = 160;
    Picture picture =
        WaitForPicture(window, [](const Picture& p) { return p.width == nx + 96 && p.At(nx / 2, 0) == kViridisHigh; });
    ASSERT_EQ(picture.width, nx + 96);
    ASSERT_EQ(picture.height, ny);
    EXPECT_EQ(Hex(picture.At(nx / 2, 0)), Hex(kViridisHigh)) << "the hot top edge";
    EXPECT_EQ(Hex(picture.At(nx / 2, ny - 1)), Hex(kViridisLow)) << "the cold bottom edge";
    // After the 1000 steps the centre must lie strictly between the ends of the colour map: the
    // low colour would mean that all heat had gone, the high one that nothing had spread.
    const std::uint32_t middle = picture.At(nx / 2, ny / 2);
    EXPECT_NE(middle, kViridisLow) << "the square keeps some heat";
    EXPECT_NE(middle, kViridisHigh) << "and has lost some";
    EXPECT_EQ(Hex(picture.At(nx + 16, 8)), Hex(kViridisHigh));
    for (int rows : BarTextRows(picture, nx))
        EXPECT_GT(rows, 3);

    TypeLine(window, "map gray");
    EXPECT_EQ(WaitForStatus(window, "d2: heat: shown"), "d2: heat: shown");
    // The reply in the status bar does not prove that the screen has been repainted. This pixel
    // was the high end of viridis before, so white can only come from the new map.
    picture = WaitForPicture(window, [](const Picture& p) { return p.At(nx / 2, 0) == 0xFFFFFF; });
    EXPECT_EQ(Hex(picture.At(nx / 2, ny - 1)), "000000");
    // A map name that is not known is refused with the list of those that are.
    TypeLine(window, "map jet");
    EXPECT_EQ(WaitForStatus(window, "d3: map: viridis, gray or coolwarm"), "d3: map: viridis, gray or coolwarm");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, ImageShowsTheMandelbrotSetAndBlursIt)
{
    KalvosProcess kalvos = StartScript("examples", "image.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d1: image: escape times, viridis");
    // c = -0.2 lies in the set (every iteration: the high end); the corner escapes at once.
    Picture picture =
        WaitForPicture(window, [](const Picture& p) { return p.width == 320 + 96 && p.At(200, 120) == kViridisHigh; });
    ASSERT_EQ(picture.width, 320 + 96);
    EXPECT_EQ(Hex(picture.At(200, 120)), Hex(kViridisHigh));
    const std::uint32_t corner = picture.At(0, 0);
    // The low end of viridis is 68, 1, 84. The limits accept it and the colours just above it,
    // since a point that escapes at once still has a small count rather than none.
    EXPECT_TRUE(Red(corner) < 90 && Blue(corner) > 80) << Hex(corner);
    TypeLine(window, "mandelbrot gray");
    EXPECT_EQ(WaitForStatus(window, "d2: image: escape times, gray"), "d2: image: escape times, gray");
    picture = WaitForPicture(window, [](const Picture& p) { return p.At(200, 120) == 0xFFFFFF; });
    EXPECT_EQ(Hex(picture.At(200, 120)), "FFFFFF");
    TypeLine(window, "blur 3");
    EXPECT_EQ(WaitForStatus(window, "d3: image: blurred, gray"), "d3: image: blurred, gray");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, CanvasFillsAndFramesABoxFromTheObjectTable)
{
    KalvosProcess kalvos = StartScript("examples", "canvas.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Canvas example"), std::string::npos) << WindowText(window);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d1: box 40 60 to 160 140");
    const std::uint32_t fill = 0xC82828, frame = 0xFFFFFF, background = 0x141E3C;
    // The fill is a colour that the frame and the background do not have, so finding it inside the
    // box shows that the box has been drawn.
    Picture picture = WaitForPicture(window, [&](const Picture& p) { return p.At(100, 100) == fill; });
    ASSERT_EQ(picture.width, 320) << "fitted to the canvas";
    ASSERT_EQ(picture.height, 200);
    EXPECT_EQ(Hex(picture.At(100, 100)), Hex(fill));
    EXPECT_EQ(Hex(picture.At(40, 100)), Hex(frame)) << "the frame's left edge";
    // The box's right and bottom bounds are exclusive: from 40 60 to 160 140 its last pixel is
    // (159, 139), and (160, 140) below is already background.
    EXPECT_EQ(Hex(picture.At(159, 139)), Hex(frame)) << "the frame's bottom right corner";
    EXPECT_EQ(Hex(picture.At(160, 140)), Hex(background));
    EXPECT_EQ(Hex(picture.At(300, 190)), Hex(background));

    TypeLine(window, "clear");
    EXPECT_EQ(WaitForStatus(window, "d2: cleared"), "d2: cleared");
    picture = WaitForPicture(window, [&](const Picture& p) { return p.At(100, 100) == background; });
    EXPECT_EQ(Hex(picture.At(100, 100)), Hex(background));
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, StereoRectsShowEachPanelAtItsDepth)
{
    KalvosProcess kalvos = StartScript("examples", "stereo_rects.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d3: panel with parallax -16, left eye at 198 110");
    // The front panel: left eye at 198..298, right eye at 182..282. Where
    // only the left eye has it the anaglyph is red, where only the right eye
    // has it cyan, and where both have it near white.
    auto isRed = [](std::uint32_t pixel) { return Red(pixel) > 200 && Green(pixel) < 60 && Blue(pixel) < 60; };
    auto isCyan = [](std::uint32_t pixel) { return Red(pixel) < 60 && Green(pixel) > 200 && Blue(pixel) > 200; };
    // The width is compared first, so the two pixels are read only once the area has the canvas's
    // width. Waiting for both colours makes sure that both eyes' images are on the screen.
    Picture picture = WaitForPicture(
        window, [&](const Picture& p) { return p.width == 320 && isRed(p.At(290, 140)) && isCyan(p.At(190, 140)); });
    ASSERT_EQ(picture.width, 320);
    // With parallax -16 the right eye's panel starts at 198 - 16 = 182. Column 290 lies beyond its
    // end at 282, so only the left eye has it; column 190 lies before 198, so only the right eye
    // has it; column 240 is in both.
    const std::uint32_t leftOnly = picture.At(290, 140), rightOnly = picture.At(190, 140), both = picture.At(240, 140);
    EXPECT_TRUE(isRed(leftOnly)) << Hex(leftOnly);
    EXPECT_TRUE(isCyan(rightOnly)) << Hex(rightOnly);
    EXPECT_TRUE(Red(both) > 200 && Green(both) > 200 && Blue(both) > 200) << Hex(both);
    // The panel at the screen's depth: both eyes in the same place, no colour fringe.
    const std::uint32_t flatEdge = picture.At(111, 100);
    // Either fringe would fail here: a red one has little green, a cyan one little red.
    EXPECT_TRUE(Red(flatEdge) > 200 && Green(flatEdge) > 200) << Hex(flatEdge);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, OpenGLViewDrawsItsTriangleAndTheCaptionAfterIt)
{
    KalvosProcess kalvos = StartScript("examples", "opengl_view.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d1: drawn on 0 100 0");
    const std::uint32_t triangle = 0xFFCC00, background = 0x006400;
    // The reply's 0 100 0 is the background 0x006400. The centre pixel belongs to the triangle, so
    // this waits until the view itself is on the screen.
    Picture picture = WaitForPicture(window, [&](const Picture& p) { return p.At(128, 128) == triangle; });
    ASSERT_EQ(picture.width, 256);
    EXPECT_EQ(Hex(picture.At(128, 128)), Hex(triangle));
    EXPECT_EQ(Hex(picture.At(250, 128)), Hex(background));
    // Neither the triangle nor the background is white, so each white pixel in this strip of 112
    // by 20 comes from the caption. The low limit of 20 leaves room for differences between fonts.
    int captionPixels = 0;  // white text drawn with GDI after the view
    for (int y = 4; y < 24; ++y) {
        for (int x = 8; x < 120; ++x)
            captionPixels += picture.At(x, y) == 0xFFFFFF;
    }
    EXPECT_GT(captionPixels, 20);

    TypeLine(window, "clear 255 0 0");
    EXPECT_EQ(WaitForStatus(window, "d2: drawn on 255 0 0"), "d2: drawn on 255 0 0");
    picture = WaitForPicture(window, [](const Picture& p) { return p.At(250, 128) == 0xFF0000; });
    EXPECT_EQ(Hex(picture.At(250, 128)), "FF0000");
    // The new clear colour changes only what lies around the triangle.
    EXPECT_EQ(Hex(picture.At(128, 128)), Hex(triangle));
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, ConsoleFilesWritesAFileAndReadsItBack)
{
    // Without this, a squares.txt from an earlier run would pass the check even if the script had
    // written nothing.
    DeleteFileA((programFolder + "squares.txt").c_str());
    KalvosProcess kalvos = StartScript("examples", "console_files.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    // A stream opened in text mode writes each line end as CR LF.
    EXPECT_EQ(ReadFileBytes(programFolder + "squares.txt"), "1\r\n4\r\n9\r\n16\r\n");
    EXPECT_EQ(ItemText(window, kConsoleId),
              "squares.txt:\r\n  1: 1\r\n  2: 4\r\n  3: 9\r\n  4: 16\r\nsum of 4 numbers: 30");
    EXPECT_EQ(ItemText(window, kStatusBarId), "d2: sum of 4 numbers: 30");
    TypeLine(window, "table 3");
    // The characters are counted before the line ends are translated: three digits and three line
    // ends are 6, though the file on disk then has 9 bytes.
    EXPECT_EQ(WaitForStatus(window, "d3: 3 squares, 6 characters written"), "d3: 3 squares, 6 characters written");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, PauseBoxStopsTheScriptAtItsMatch)
{
    KalvosProcess kalvos = StartScript("examples", "pause_box.kvs");
    // The box comes up while the script is still running, so it is waited for and answered before
    // the main window is looked for.
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Pause box example");
    EXPECT_EQ(BoxText(box), "The reply names the match. Go on with the script?");
    PressButton(box, IDCANCEL);
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    // A fourth line would have raised the number to d4. That number goes to the line typed below
    // instead.
    EXPECT_EQ(ItemText(window, kStatusBarId), "d3: check this") << "the fourth line was never sent";
    // Cancel disarmed the box: a reply with the match goes by without one.
    TypeLine(window, "say check again");
    EXPECT_EQ(WaitForStatus(window, "d4: check again"), "d4: check again");
    EXPECT_EQ(BoxShownOnceSettled(kalvos), nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, OlderInterfacePrintsEachLineOnItsSurface)
{
    KalvosProcess kalvos = StartScript("examples", "older_interface.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Older interface example"), std::string::npos) << WindowText(window);
    const std::uint32_t background = 0xFAFAE6;
    // Rows of text: the prompt and the script's two lines, one below the other.
    auto textRows = [&](const Picture& p) {
        // A line of text is counted where a row with text follows one without: rows blank, text,
        // text, blank, text give 2. This works as long as at least one blank row separates two
        // lines.
        int rows = 0;
        bool inText = false;
        for (int y = 0; y < p.height && y < 100; ++y) {
            bool text = false;
            // A pixel of any colour but the background counts as text, so blended letter edges
            // count too. The search stops at the first one in a row.
            for (int x = 6; x < 200 && !text; ++x)
                text = p.At(x, y) != background;
            rows += text && !inText;
            inText = text;
        }
        return rows;
    };
    Picture picture = WaitForPicture(window, [&](const Picture& p) { return textRows(p) == 3; });
    EXPECT_EQ(textRows(picture), 3);
    // A pixel near the far corner shows that the background fills the whole area and not just the
    // part behind the text.
    EXPECT_EQ(Hex(picture.At(picture.width - 3, picture.height - 3)), Hex(background));
    TypeLine(window, "a fourth line");
    picture = WaitForPicture(window, [&](const Picture& p) { return textRows(p) == 4; });
    EXPECT_EQ(textRows(picture), 4);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

TEST(Examples, PlotDrawsBothCurvesOfItsTable)
{
    const std::string build = authorDir + "\\examples\\build";
    // The script is named without a folder here, so it is found only if the host looks in the
    // current folder, which is not the one of Kalvos.exe.
    KalvosProcess kalvos = StartIn(build, "plot.kvs");
    HWND window = MainWindowOrEnd(kalvos);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowText(window).find("Plot"), std::string::npos) << WindowText(window);
    EXPECT_EQ(ItemText(window, kStatusBarId), "d4: plot.dat: 21 rows of 3 columns.");
    // The default colours of the first two curves.
    const std::uint32_t sine = 0x005AC8, cosine = 0xC82828;
    // Only exact matches count, so blended pixels along a curve are left out. An empty picture
    // simply gives 0.
    auto count = [](const Picture& p, std::uint32_t colour) {
        return static_cast<int>(std::count(p.rgb.begin(), p.rgb.end(), colour));
    };
    Picture picture =
        WaitForPicture(window, [&](const Picture& p) { return count(p, sine) > 100 && count(p, cosine) > 100; });
    EXPECT_GT(count(picture, sine), 100);
    EXPECT_GT(count(picture, cosine), 100);
    // Column 4 is the first one past the table's three, and the reply names both numbers.
    TypeLine(window, "y 4");
    EXPECT_EQ(WaitForStatus(window, "d5: There is no column 4: the table has 3 columns."),
              "d5: There is no column 4: the table has 3 columns.");
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

}  // namespace
