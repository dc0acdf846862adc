// What the services do with the arguments a careless or hostile plug-in can
// pass: sizes that cannot be had, negative sizes, null pointers, formats that
// fail. Each returns its slot's failure value and leaves the host working.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/base/base_link.h"
#include "host/resources/resource.h"
#include "host/services/file_helpers.h"
#include "tests/win/services/service_session.h"

using ServiceLimits = ServiceSession;

TEST_F(ServiceLimits, ObjectTableWhoseBytesDoNotFitIsRefusedWithNoTable)
{
    ASSERT_EQ(host.CreateObjectTable(4), 1);
    for (int size : {0x20000000, 0x3FFFFFFF, 0x40000000, INT_MAX}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(host.CreateObjectTable(size), 0);
        EXPECT_EQ(host.GetObjectTableSize(), 0);
        EXPECT_EQ(host.GetTableObject(0), nullptr);
    }
    EXPECT_EQ(host.CreateObjectTable(3), 1) << "a table that fits can still be had";
    EXPECT_EQ(host.GetObjectTableSize(), 3);
}

TEST_F(ServiceLimits, CanvasesOfZeroOrNegativeSizeAreRefused)
{
    const SIZE sizes[] = {{0, 10}, {10, 0}, {0, 0}, {-1, 10}, {10, -1}, {INT_MIN, 5}, {5, INT_MIN}, {-5, -5}};
    for (SIZE size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        CanvasBitmap* canvas = host.CreateCanvasBitmap(size.cx, size.cy);
        EXPECT_EQ(canvas, nullptr);
        host.DeleteCanvasBitmap(canvas);
    }
}

TEST_F(ServiceLimits, DuplicateOfACanvasWhoseRecordClaimsNoSizeIsRefused)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(8, 8);
    ASSERT_NE(canvas, nullptr);
    host.SelectCanvas(canvas, 0);
    // The record is the plug-in's memory: it can write anything into it.
    for (int width : {0, -8}) {
        SCOPED_TRACE(width);
        canvas->width = width;
        for (int copyPixels : {0, 1})
            EXPECT_EQ(host.DuplicateCanvas(copyPixels), nullptr);
    }
    canvas->width = 8;
    canvas->height = -1;
    EXPECT_EQ(host.DuplicateCanvas(1), nullptr);
    canvas->height = 8;
    CanvasBitmap* copy = host.DuplicateCanvas(1);
    ASSERT_NE(copy, nullptr);
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(copy);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceLimits, NullPointersGiveEachSlotsFailureValue)
{
    RECT in = {1, 2, 3, 4};
    EXPECT_EQ(host.GetCanvasRect(nullptr, &in), nullptr) << "slot 10, no canvas";
    CanvasBitmap* canvas = host.CreateCanvasBitmap(8, 8);
    host.SelectCanvas(canvas, 0);
    EXPECT_EQ(host.GetCanvasRect(nullptr, nullptr), nullptr) << "slot 10 with a canvas";
    EXPECT_EQ(host.GetCanvasRect(nullptr, &in), nullptr);
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);

    std::string path = FolderForThisTest("limits-") + "stream.txt";
    WriteFileBytes(path, "1.5 2\r\n");
    std::FILE* stream = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(stream, nullptr);
    double number = 7.0;
    EXPECT_EQ(host.WriteFileText(stream, nullptr), 0) << "slot 47, null text";
    EXPECT_EQ(host.WriteFileText(nullptr, "text"), 0) << "slot 47, null stream";
    EXPECT_EQ(host.WriteFileFormatted(nullptr, "%d", 5), 0) << "slot 48, null stream";
    EXPECT_EQ(host.WriteFileFormatted(stream, nullptr), 0) << "slot 48, null format";
    EXPECT_EQ(host.ReadFileNumber(nullptr, stream), nullptr) << "slot 49, null out";
    EXPECT_EQ(host.ReadFileNumber(&number, nullptr), nullptr) << "slot 49, null stream";
    EXPECT_EQ(number, 7.0);
    EXPECT_EQ(host.ReadFileNumber(&number, stream), &number) << "the stream is still whole";
    EXPECT_EQ(number, 1.5);
    std::fclose(stream);

    ASSERT_NE(HostBaseLibrary()->table, nullptr);
    EXPECT_EQ(host.WriteConsoleFormatted(1, nullptr), 0) << "slot 52, null format";
    EXPECT_EQ(ControlText(IDC_CONSOLE), "");
}

// msvcrt stops formatting at a wide character that the code page cannot
// show; what it wrote before stays, and the rest of the buffer must never be
// taken for text.
TEST_F(ServiceLimits, FormattingErrorsLetNoUnwrittenBytesThrough)
{
    struct Case {
        const char* what;
        const char* format;
        const wchar_t* wide;
    };
    const Case cases[] = {
        {"unconvertible wide text", "ab%lsc", L"\xD800\xD800"},
        {"unconvertible wide text alone", "%ls", L"\x4E00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[kTextSize];
        std::memset(out, 'X', sizeof out);
        auto format = [&](const char* f, ...) {
            va_list args;
            va_start(args, f);
            FormatLimitedText(out, f, args);
            va_end(args);
        };
        format(c.format, c.wide);
        ASSERT_NE(std::memchr(out, '\0', sizeof out), nullptr);
        EXPECT_EQ(std::string(out).find('X'), std::string::npos) << out;
    }
}

namespace {

bool SizeLocked()
{
    MINMAXINFO limits = {};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageA(mainWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    return limits.ptMaxTrackSize.x == limits.ptMinTrackSize.x && limits.ptMaxTrackSize.y == limits.ptMinTrackSize.y;
}

}  // namespace

// A size the layout cannot take is refused: 0, no lock, the window as it was.
// An output area without pixels is refused too: the platform then reports a
// client area larger than the control, and every later size came out wrong.
TEST_F(ServiceLimits, OutputSizesBelowTheLayoutOrBeyondTheScreenAreRefused)
{
    LoadFixturePlugin();
    HWND output = host.GetOutputWindow();
    SIZE client = ClientSize(output);
    RECT input = ChildRect(IDC_INPUT);
    // At the layout's smallest width the input box is 0 pixels wide, as at the
    // smallest drag; the platform has a smallest window width of its own.
    RECT outer = {};
    GetWindowRect(mainWindow, &outer);
    const int platformWidth = GetSystemMetrics(SM_CXMIN) - (outer.right - outer.left - client.cx);
    const int smallestWidth = std::max<int>(client.cx - (input.right - input.left), platformWidth);
    const SIZE refused[] = {{-1, 100},          {100, -1},
                            {INT_MIN, INT_MIN}, {smallestWidth - 1, 100},
                            {0, 100},           {300, 0},
                            {INT_MAX, 100},     {100, INT_MAX},
                            {INT_MAX, INT_MAX}, {GetSystemMetrics(SM_CXMAXTRACK) + 1, 100}};
    for (SIZE size : refused) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        EXPECT_EQ(host.SetOutputSize(size.cx, size.cy), 0);
        PumpMessages();
        EXPECT_FALSE(SizeLocked());
        SIZE now = ClientSize(output);
        EXPECT_EQ(now.cx, client.cx);
        EXPECT_EQ(now.cy, client.cy);
    }

    ASSERT_NE(host.SetOutputSize(smallestWidth, 1), 0) << "the smallest size that lays out";
    PumpMessages();
    EXPECT_TRUE(SizeLocked());
    SIZE now = ClientSize(output);
    EXPECT_EQ(now.cx, smallestWidth);
    EXPECT_EQ(now.cy, 1);
    RECT inputNow = ChildRect(IDC_INPUT);
    EXPECT_GE(inputNow.right - inputNow.left, 0);
    EXPECT_LE(inputNow.right, ChildRect(IDC_ENTER).left) << "the input box lies over the Enter button";
}
