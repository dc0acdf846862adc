// What leaves the window as a picture: the captured rows match what the
// output area paints, and the PNG and BMP files written from them decode to
// the same pixels at the canvas's size, under Wine's real imaging codecs.
#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "host/services/picture.h"
#include "host/services/picture_file.h"
#include "tests/win/services/service_session.h"

namespace {

Pixels CaptureWhole()
{
    PictureSize size = {};
    if (!ShownPictureSize(&size))
        return {};
    Pixels pixels{size.width, size.height, std::vector<std::uint32_t>(static_cast<size_t>(size.width) * size.height)};
    if (!ReadShownPictureRows(0, size.height, pixels.bgrx.data()))
        return {};
    return pixels;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class Picture : public ServiceSession {
protected:
    void SetUp() override
    {
        ServiceSession::SetUp();
        CoInitialize(nullptr);
        folder = FolderForThisTest("picture");
    }
    void TearDown() override
    {
        for (CanvasBitmap* canvas : made)
            host.DeleteCanvasBitmap(canvas);
        CoUninitialize();
        ServiceSession::TearDown();
    }
    CanvasBitmap* Canvas(int width, int height, std::uint32_t seed)
    {
        CanvasBitmap* canvas = PatternCanvas(width, height, seed);
        if (canvas != nullptr)
            made.push_back(canvas);
        return canvas;
    }
    std::string folder;
    std::vector<CanvasBitmap*> made;
};

}  // namespace

// The capture is the painter's picture without the grey border, for a plain
// canvas and for right-eye canvases that cover all, part or none of it.
TEST_F(Picture, CaptureShowsWhatThePainterPaintsOverTheCanvas)
{
    LoadFixturePlugin();
    struct Case {
        const char* name;
        SIZE left;
        SIZE right;  // {0, 0}: no right-eye canvas
    };
    const Case cases[] = {
        {"plain canvas", {37, 23}, {0, 0}},
        {"right eye covers all", {40, 30}, {40, 30}},
        {"right eye narrower and shorter", {50, 40}, {31, 17}},
        {"right eye wider and taller", {20, 10}, {64, 48}},
    };
    for (const Case& c : cases) {
        CanvasBitmap* left = Canvas(c.left.cx, c.left.cy, 5);
        ASSERT_NE(left, nullptr) << c.name;
        host.SelectCanvas(left, 0);
        host.SelectRightEyeCanvas(c.right.cx > 0 ? Canvas(c.right.cx, c.right.cy, 6) : nullptr);

        const Pixels captured = CaptureWhole();
        // The painter on an area larger than the canvas: its grey border is
        // not part of the picture.
        const Pixels painted =
            PaintOffScreen({c.left.cx + 9, c.left.cy + 7}, {0, 0, c.left.cx + 9, c.left.cy + 7}, nullptr);
        ASSERT_EQ(captured.width, c.left.cx) << c.name;
        ASSERT_EQ(captured.height, c.left.cy) << c.name;
        for (int y = 0; y < c.left.cy; ++y)
            for (int x = 0; x < c.left.cx; ++x)
                ASSERT_EQ(captured.At(x, y), painted.At(x, y)) << c.name << " at " << x << "," << y;
        host.SelectRightEyeCanvas(nullptr);
    }
}

TEST_F(Picture, NothingShownIsNoPicture)
{
    PictureSize size = {};
    EXPECT_FALSE(ShownPictureSize(&size)) << "no plug-in";
    LoadFixturePlugin();
    EXPECT_FALSE(ShownPictureSize(&size)) << "no canvas";
    const std::string path = folder + "none.png";
    EXPECT_EQ(SaveShownPicture(path.c_str(), pictureFormatPng, nullptr), pictureNotShown);
    EXPECT_FALSE(FileExists(path));
}

// Both formats decode to the captured pixels at the canvas's size; the tall
// anaglyph is written in several bands, so a band's seam would show.
TEST_F(Picture, SavedFilesDecodeToTheCapturedPixels)
{
    LoadFixturePlugin();
    CanvasBitmap* left = Canvas(1500, 1800, 7);
    ASSERT_NE(left, nullptr);
    host.SelectCanvas(left, 0);
    host.SelectRightEyeCanvas(Canvas(1400, 1700, 8));
    const Pixels captured = CaptureWhole();
    ASSERT_EQ(captured.width, 1500);

    struct Case {
        const char* name;
        PictureFormat format;
        const char* magic;
    };
    const Case cases[] = {
        {"shown.png", pictureFormatPng, "\x89PNG"},
        {"shown.bmp", pictureFormatBmp, "BM"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + c.name;
        HRESULT failure = E_FAIL;
        ASSERT_EQ(SaveShownPicture(path.c_str(), c.format, &failure), pictureSaved) << c.name << " " << failure;
        EXPECT_EQ(failure, S_OK);
        EXPECT_EQ(FileBytes(path).rfind(c.magic, 0), 0u) << c.name;
        EXPECT_FALSE(FileExists(path + "~")) << c.name << ": the sibling is gone";
        const Pixels decoded = DecodePictureFile(path);
        ASSERT_EQ(decoded.width, captured.width) << c.name;
        ASSERT_EQ(decoded.height, captured.height) << c.name;
        EXPECT_TRUE(decoded.bgrx == captured.bgrx) << c.name;
    }
    host.SelectRightEyeCanvas(nullptr);
}

TEST_F(Picture, FormatFollowsTheExtension)
{
    struct Case {
        const char* path;
        PictureFormat format;
    };
    const Case cases[] = {
        {"C:\\a\\b.bmp", pictureFormatBmp}, {"b.BMP", pictureFormatBmp},
        {"b.png", pictureFormatPng},        {"b", pictureFormatPng},
        {"b.bmp.png", pictureFormatPng},    {"x.bmp\\b", pictureFormatPng},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFormatOfPath(c.path), c.format) << c.path;
}

// A write that fails leaves an existing file exactly as it was, and no
// sibling behind; a missing folder fails with the platform's reason.
TEST_F(Picture, FailedWriteLeavesTheExistingFileWhole)
{
    LoadFixturePlugin();
    CanvasBitmap* left = Canvas(30, 20, 9);
    ASSERT_NE(left, nullptr);
    host.SelectCanvas(left, 0);

    const std::string missing = folder + "no such folder\\p.png";
    HRESULT failure = S_OK;
    EXPECT_EQ(SaveShownPicture(missing.c_str(), pictureFormatPng, &failure), pictureNotWritten);
    EXPECT_TRUE(FAILED(failure));
    EXPECT_FALSE(FileExists(missing));

    // The sibling name taken by a folder: the new picture cannot be written.
    const std::string existing = folder + "kept.png";
    {
        std::ofstream(existing, std::ios::binary) << "old picture";
    }
    ASSERT_TRUE(CreateDirectoryA((existing + "~").c_str(), nullptr));
    EXPECT_EQ(SaveShownPicture(existing.c_str(), pictureFormatPng, &failure), pictureNotWritten);
    EXPECT_EQ(FileBytes(existing), "old picture");
    RemoveDirectoryA((existing + "~").c_str());

    // Then the same name saves and replaces the old bytes.
    ASSERT_EQ(SaveShownPicture(existing.c_str(), pictureFormatPng, &failure), pictureSaved);
    EXPECT_EQ(FileBytes(existing).rfind("\x89PNG", 0), 0u);
}

namespace {

// Rows of a large picture made up on the spot: a colour per row.
bool MadeUpRows(int firstRow, int rowCount, std::uint32_t* pixels)
{
    for (int y = 0; y < rowCount; ++y)
        std::fill_n(pixels + static_cast<size_t>(y) * 16384, 16384, static_cast<std::uint32_t>((firstRow + y) * 37));
    return true;
}

std::uint32_t BigEndian(const std::string& bytes, size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16
           | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8
           | static_cast<unsigned char>(bytes[at + 3]);
}

}  // namespace

// A 16,384 x 16,384 picture (a gigabyte of pixels) is written in bands with
// a few megabytes, and its file says its whole size.
TEST_F(Picture, LargestPictureIsWrittenInBands)
{
    const std::string path = folder + "large.png";
    HRESULT failure = E_FAIL;
    ASSERT_EQ(WritePictureFile(path.c_str(), pictureFormatPng, 16384, 16384, MadeUpRows, &failure), pictureSaved)
        << failure;
    std::ifstream in(path, std::ios::binary);
    std::string header(24, '\0');
    in.read(header.data(), 24);
    EXPECT_EQ(header.rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(BigEndian(header, 16), 16384u) << "width in the header";
    EXPECT_EQ(BigEndian(header, 20), 16384u) << "height in the header";
    in.close();
    DeleteFileA(path.c_str());
}
