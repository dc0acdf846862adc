/*
 * Encodes and decodes the fixed part of the settings file and pins its byte layout.
 * AppendConfFields turns a HostSettings and a WindowPlacement into bytes; ReadConfFields fills
 * them back and reports whether every field was read, whether the placement was, and how many
 * bytes were consumed. Targets are filled with marks before each reading, so a field the reader
 * skipped shows. The tests go from one worked example through every possible cut of it to the
 * shortest and longest texts, integer extremes and a text without its NUL.
 */
#include "host/settings/conf_format.h"
#include "tests/support/conf_worked_example.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Editor "notepad.exe" in C:\WINDOWS\, command line "%m", window at 100, 80,
// size 420 x 360, hot key Ctrl+Alt+R.
const Bytes workedExample = {
    0x01, 0x00, 0x00, 0x00, 0x25, 0x6D, 0x00, 0x6E, 0x6F, 0x74, 0x65, 0x70, 0x61, 0x64, 0x2E, 0x65, 0x78, 0x65, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x43, 0x3A, 0x5C, 0x57, 0x49, 0x4E, 0x44, 0x4F, 0x57, 0x53, 0x5C, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x64, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0xA4, 0x01, 0x00, 0x00, 0x68, 0x01, 0x00, 0x00, 0x52, 0x06,
};

// What a field holds before reading, so an untouched field shows.
HostSettings MarkedSettings()
{
    HostSettings settings = {};
    settings.useEditor = -7;
    strcpy(settings.editorCommandLine, "old line");
    strcpy(settings.editorFile, "old file");
    settings.editorFilterIndex = -7;
    strcpy(settings.editorFolder, "old folder");
    settings.loadFilterIndex = -7;
    settings.hotKey = 0xBEEF;
    return settings;
}

const WindowPlacement markedPlacement = {-7, -7, -7, -7};

struct Read {
    ConfReading reading;
    HostSettings settings;
    WindowPlacement placement;
};

// The size is a parameter of its own so that a cut file can be given without copying. The bytes
// behind the cut are still there, and a reader that ignored the size would find valid values in
// them.
Read ReadBytes(const Bytes& bytes, std::size_t size)
{
    Read read = {{}, MarkedSettings(), markedPlacement};
    read.reading = ReadConfFields(bytes.data(), size, &read.settings, &read.placement);
    return read;
}

Read ReadBytes(const Bytes& bytes) { return ReadBytes(bytes, bytes.size()); }

Bytes Encode(const HostSettings& settings, const WindowPlacement& placement)
{
    Bytes bytes;
    AppendConfFields(bytes, settings, placement);
    return bytes;
}

// Compares the fields of the fixed part one by one instead of the raw memory. Texts count up to
// their NUL, because what stands behind it in the array is not part of the file format.
// monospacedConsole is left out, since it travels in the tail.
void ExpectSame(const HostSettings& expected, const HostSettings& actual)
{
    EXPECT_EQ(expected.useEditor, actual.useEditor);
    EXPECT_STREQ(expected.editorCommandLine, actual.editorCommandLine);
    EXPECT_STREQ(expected.editorFile, actual.editorFile);
    EXPECT_EQ(expected.editorFilterIndex, actual.editorFilterIndex);
    EXPECT_STREQ(expected.editorFolder, actual.editorFolder);
    EXPECT_EQ(expected.loadFilterIndex, actual.loadFilterIndex);
    EXPECT_EQ(expected.hotKey, actual.hotKey);
}

void ExpectSame(const WindowPlacement& expected, const WindowPlacement& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
}

TEST(ConfFormat, WorkedExampleEncodesToItsBytes)
{
    EXPECT_EQ(Encode(ExampleSettings(), examplePlacement), workedExample);
    EXPECT_EQ(workedExample.size(), 57u);
}

TEST(ConfFormat, WorkedExampleReadsWholeAndIgnoresWhatFollows)
{
    Bytes withTail = workedExample;
    withTail.insert(withTail.end(), {0xAA, 0x00, 0xBB});
    for (const Bytes& bytes : {workedExample, withTail}) {
        Read read = ReadBytes(bytes);
        EXPECT_TRUE(read.reading.complete);
        EXPECT_TRUE(read.reading.placementRead);
        EXPECT_EQ(read.reading.consumed, 57u) << "the tail starts right after the hot key";
        ExpectSame(ExampleSettings(), read.settings);
        ExpectSame(examplePlacement, read.placement);
    }
}

// One field of the worked example: where it ends, and whether a reading holds
// the example's value for it or the untouched mark.
struct ExampleField {
    const char* name;
    std::size_t start;
    std::size_t end;
    // The entries are lambdas without captures, which convert to plain function pointers; they can
    // use example, marked and the placements because those are namespace-scope constants.
    bool (*holdsExample)(const Read& read);
    bool (*untouched)(const Read& read);
};

const HostSettings example = ExampleSettings();
const HostSettings marked = MarkedSettings();

// Ends are exclusive and each is the next field's start, so the table covers bytes 0 to 57 without
// a gap. A text takes its length plus a NUL: %m fills 4 to 7, notepad.exe 7 to 19. The hot key is
// stored last, behind the placement.
const ExampleField exampleFields[] = {
    {"useEditor", 0, 4, [](const Read& r) { return r.settings.useEditor == example.useEditor; },
     [](const Read& r) { return r.settings.useEditor == marked.useEditor; }},
    {"editorCommandLine", 4, 7,
     [](const Read& r) { return strcmp(r.settings.editorCommandLine, example.editorCommandLine) == 0; },
     [](const Read& r) { return strcmp(r.settings.editorCommandLine, marked.editorCommandLine) == 0; }},
    {"editorFile", 7, 19, [](const Read& r) { return strcmp(r.settings.editorFile, example.editorFile) == 0; },
     [](const Read& r) { return strcmp(r.settings.editorFile, marked.editorFile) == 0; }},
    {"editorFilterIndex", 19, 23,
     [](const Read& r) { return r.settings.editorFilterIndex == example.editorFilterIndex; },
     [](const Read& r) { return r.settings.editorFilterIndex == marked.editorFilterIndex; }},
    {"editorFolder", 23, 35, [](const Read& r) { return strcmp(r.settings.editorFolder, example.editorFolder) == 0; },
     [](const Read& r) { return strcmp(r.settings.editorFolder, marked.editorFolder) == 0; }},
    {"loadFilterIndex", 35, 39, [](const Read& r) { return r.settings.loadFilterIndex == example.loadFilterIndex; },
     [](const Read& r) { return r.settings.loadFilterIndex == marked.loadFilterIndex; }},
    {"left", 39, 43, [](const Read& r) { return r.placement.left == examplePlacement.left; },
     [](const Read& r) { return r.placement.left == markedPlacement.left; }},
    {"top", 43, 47, [](const Read& r) { return r.placement.top == examplePlacement.top; },
     [](const Read& r) { return r.placement.top == markedPlacement.top; }},
    {"width", 47, 51, [](const Read& r) { return r.placement.width == examplePlacement.width; },
     [](const Read& r) { return r.placement.width == markedPlacement.width; }},
    {"height", 51, 55, [](const Read& r) { return r.placement.height == examplePlacement.height; },
     [](const Read& r) { return r.placement.height == markedPlacement.height; }},
    {"hotKey", 55, 57, [](const Read& r) { return r.settings.hotKey == example.hotKey; },
     [](const Read& r) { return r.settings.hotKey == marked.hotKey; }},
};

// A file cut short is corrupt wherever it is cut. The fields before the cut
// are read, the one cut through and those after it are not; the window may be
// placed only once all four placement fields are in.
TEST(ConfFormat, WorkedExampleCutAtEveryOffset)
{
    for (std::size_t cut = 0; cut < workedExample.size(); ++cut) {
        Read read = ReadBytes(workedExample, cut);
        EXPECT_FALSE(read.reading.complete) << "cut at " << cut;
        // Offset 55 is the end of height, so at cuts 55 and 56 the placement is usable though the
        // hot key is missing.
        EXPECT_EQ(read.reading.placementRead, cut >= 55 ? 1 : 0) << "cut at " << cut;
        // Becomes the end of the last whole field. At cut 21 the file name ends at 19 and the
        // filter index is cut through, so consumed must be 19.
        std::size_t wholeEnd = 0;
        for (const ExampleField& field : exampleFields) {
            if (field.end <= cut) {
                wholeEnd = field.end;
                EXPECT_TRUE(field.holdsExample(read)) << field.name << " read whole, cut at " << cut;
            } else if (field.start >= cut) {
                EXPECT_TRUE(field.untouched(read)) << field.name << " after the cut at " << cut;
            }
        }
        EXPECT_EQ(read.reading.consumed, wholeEnd) << "cut at " << cut;
    }
}

TEST(ConfFormat, ShortestFileHasThreeEmptyTexts)
{
    HostSettings settings = ExampleSettings();
    settings.editorCommandLine[0] = settings.editorFile[0] = settings.editorFolder[0] = '\0';
    Bytes bytes = Encode(settings, examplePlacement);
    // Without text each string costs one NUL: three of them, three 4-byte integers, 16 bytes of
    // placement and 2 of hot key make 33.
    ASSERT_EQ(bytes.size(), kConfMinSize);
    Read read = ReadBytes(bytes);
    EXPECT_TRUE(read.reading.complete);
    EXPECT_EQ(read.reading.consumed, kConfMinSize);
    ExpectSame(settings, read.settings);
}

// Returns the example with one text replaced, field being the index in file order, 0 to 2. The
// text must leave room for its NUL, because strcpy does not know the array's size.
HostSettings WithText(int field, const std::string& text)
{
    HostSettings settings = ExampleSettings();
    char* targets[] = {settings.editorCommandLine, settings.editorFile, settings.editorFolder};
    strcpy(targets[field], text.c_str());
    return settings;
}

// The text fields in file order.
const char* const textFieldNames[] = {"editorCommandLine", "editorFile", "editorFolder"};

TEST(ConfFormat, TextOf259CharactersLoadsAnd260WithoutNulIsCorrupt)
{
    const std::string longest(kTextSize - 1, 'x');
    for (int field = 0; field < 3; ++field) {
        HostSettings settings = WithText(field, longest);
        Bytes bytes = Encode(settings, examplePlacement);
        Read read = ReadBytes(bytes);
        EXPECT_TRUE(read.reading.complete) << textFieldNames[field];
        ExpectSame(settings, read.settings);

        // One more character where the NUL was: 260 bytes without a NUL.
        Bytes tooLong = bytes;
        // The position of the NUL depends on the field under test, so it is found by searching for
        // the long run; for the command line it is 4 + 259 = 263.
        const std::size_t nulAt = std::string(bytes.begin(), bytes.end()).find(longest) + longest.size();
        ASSERT_EQ(tooLong[nulAt], 0);
        tooLong[nulAt] = 'x';
        // Zero bytes do follow further on, for instance at the end of the file name, so the
        // reading must fail at the length limit and not run on to the next NUL.
        Read corrupt = ReadBytes(tooLong);
        EXPECT_FALSE(corrupt.reading.complete) << textFieldNames[field];
        EXPECT_FALSE(corrupt.reading.placementRead) << textFieldNames[field];
    }
}

TEST(ConfFormat, LongestFileRoundTrips)
{
    const std::string longest(kTextSize - 1, 'y');
    HostSettings settings = ExampleSettings();
    for (char* text : {settings.editorCommandLine, settings.editorFile, settings.editorFolder})
        strcpy(text, longest.c_str());
    Bytes bytes = Encode(settings, examplePlacement);
    // The shortest file plus three times 259 characters: 33 + 777 = 810 bytes.
    EXPECT_EQ(bytes.size(), kConfMaxSize);
    Read read = ReadBytes(bytes);
    EXPECT_TRUE(read.reading.complete);
    ExpectSame(settings, read.settings);
}

// Values are not checked for sense: negative and large ones come back as stored.
TEST(ConfFormat, IntegersAreLittleEndianAndSigned)
{
    HostSettings settings = ExampleSettings();
    settings.useEditor = 0;
    settings.editorFilterIndex = -1;
    settings.loadFilterIndex = 0x7FFFFFFF;
    settings.hotKey = 0xFFFF;
    const WindowPlacement placement = {-32000, -1, 0x01020304, 0};
    Bytes bytes = Encode(settings, placement);
    // Offsets 39 and 47 hold only while the texts keep the example's lengths, so this test must
    // not change them.
    const Bytes leftBytes(bytes.begin() + 39, bytes.begin() + 43);
    // -32000 is 0xFFFF8300 in two's complement, stored low byte first.
    EXPECT_EQ(leftBytes, (Bytes{0x00, 0x83, 0xFF, 0xFF}));
    const Bytes widthBytes(bytes.begin() + 47, bytes.begin() + 51);
    EXPECT_EQ(widthBytes, (Bytes{0x04, 0x03, 0x02, 0x01}));
    Read read = ReadBytes(bytes);
    EXPECT_TRUE(read.reading.complete);
    ExpectSame(settings, read.settings);
    ExpectSame(placement, read.placement);
}

TEST(ConfFormat, TextWithoutNulIsStoredCutTo259Characters)
{
    HostSettings settings = ExampleSettings();
    // Fills the array to its last byte, so no NUL is left. The writer must stop at the array's
    // size and store 259 characters and a NUL, or the reader would find the file corrupt.
    memset(settings.editorFile, 'z', kTextSize);
    Read read = ReadBytes(Encode(settings, examplePlacement));
    EXPECT_TRUE(read.reading.complete);
    EXPECT_EQ(std::string(read.settings.editorFile), std::string(kTextSize - 1, 'z'));
}

}  // namespace
