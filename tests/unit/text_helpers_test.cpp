/*
 * Checks small text and file helpers, mostly on tables of inputs. FileNamePart and GetExtension
 * return pointers into the caller's text, so their tests compare addresses as well as strings. The
 * file tests share a fixture that gives each test its own temporary path and reads or writes it
 * with plain stdio, so the reading and writing helpers are not used to check each other. Further
 * tests cover scrambled literals and a buffer that keeps its size for shorter texts.
 */
#include "host/base/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/base/scrambled_text.h"

namespace {

TEST(Scramble, StoredBytesHideTheTextAndDescrambleRestoresIt)
{
    // constexpr makes the compiler do the scrambling; the 8 pads the two letters with NULs, which
    // must come back too.
    constexpr auto stored = Scramble<8>("rb");
    char plain[8];
    memset(plain, 'X', sizeof plain);
    Descramble(stored.bytes, plain, 8);
    EXPECT_EQ(0, memcmp(plain, "rb\0\0\0\0\0\0", 8));
    EXPECT_NE('r', static_cast<char>(stored.bytes[0]));
    EXPECT_NE(0, stored.bytes[2]);  // the NUL is scrambled too
}

TEST(Scramble, DescrambleWritesExactlyNBytes)
{
    constexpr auto stored = Scramble<3>("ab");
    // Only 2 of the 3 stored bytes are asked for, so the NUL is not written and out[2] keeps its
    // mark.
    char out[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(out, Descramble(stored.bytes, out, 2));
    EXPECT_EQ(0, memcmp(out, "ab###", 5));
}

TEST(Scramble, KeyTableIsLongEnoughAndNotTrivial)
{
    static_assert(scrambleKeyLength >= 27);
    // Counts the places where a byte differs from the one before it, not the number of different
    // values; hence the loop starts at 1.
    int distinct = 0;
    for (std::size_t i = 1; i < scrambleKeyLength; ++i)
        distinct += scrambleKey[i] != scrambleKey[i - 1];
    EXPECT_GT(distinct, 20);
    EXPECT_NE(0, scrambleKey[0]);
}

struct FileNameCase {
    const char* path;
    const char* fileName;
};

// Both slashes separate and the last one of either kind decides; a path that ends in one has an
// empty name. A colon does not separate, so C:name stays whole.
const FileNameCase fileNameCases[] = {
    {"", ""},
    {"name.kvs", "name.kvs"},
    {"C:\\dir\\name.kvs", "name.kvs"},
    {"C:/dir/name.kvs", "name.kvs"},
    {"C:\\dir/sub\\name", "name"},
    {"a/b\\c", "c"},
    {"C:\\dir\\", ""},
    {"\\", ""},
    {"C:name", "C:name"},
};

TEST(FileNamePart, PointsJustAfterLastSeparator)
{
    for (const auto& c : fileNameCases) {
        const char* p = FileNamePart(c.path);
        EXPECT_STREQ(c.fileName, p) << "path \"" << c.path << "\"";
        // The end of path minus the name's length: the result must point into path and not to a
        // copy.
        EXPECT_EQ(c.path + strlen(c.path) - strlen(c.fileName), p) << "path \"" << c.path << "\"";

        std::string writable = c.path;
        char* q = FileNamePart(writable.data());
        EXPECT_EQ(writable.data() + (p - c.path), q);
        EXPECT_EQ(c.path, writable);
    }
}

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
};

const SplitCase splitCases[] = {
    {"C:\\dir\\name.kvs", "C:\\dir\\", "name.kvs"},
    {"dir/sub/name", "dir/sub/", "name"},
    {"name.dll", "", "name.dll"},
    {"C:\\dir\\", "C:\\dir\\", ""},
    {"", "", ""},
};

TEST(SplitPath, GivesFolderWithSeparatorAndBareName)
{
    for (const auto& c : splitCases) {
        // SplitPath writes into its source, so it gets a copy and not the literal.
        std::string path = c.path;
        char folder[64];
        char name[64];
        // Filled first, so that an empty folder or name passes only if its NUL is really written.
        memset(folder, '#', sizeof folder);
        memset(name, '#', sizeof name);
        SplitPath(folder, name, path.data());
        EXPECT_STREQ(c.folder, folder) << "path \"" << c.path << "\"";
        EXPECT_STREQ(c.name, name) << "path \"" << c.path << "\"";
        EXPECT_STREQ(c.folder, path.c_str()) << "path is cut in place";
    }
}

struct ExtensionCase {
    const char* path;
    int found;
    const char* extension;  // when found
};

// A dot counts only after the last separator, so the one in my.dir gives nothing. A trailing dot
// is found with an empty extension, and .profile is all extension.
const ExtensionCase extensionCases[] = {
    {"Pravix.dll", 1, "dll"},
    {"Pravix.DLL", 1, "DLL"},
    {"a.b.kvs", 1, "kvs"},
    {"name.", 1, ""},
    {".profile", 1, "profile"},
    {"Pravix", 0, nullptr},
    {"C:\\my.dir\\Pravix", 0, nullptr},
    {"my.dir/Pravix", 0, nullptr},
    {"C:\\my.dir\\Pravix.dl_", 1, "dl_"},
    {"C:\\dir\\", 0, nullptr},
    {"", 0, nullptr},
};

TEST(GetExtension, FindsTextAfterLastDotOfFileName)
{
    for (const auto& c : extensionCases) {
        const char* untouched = "untouched";
        const char* extension = untouched;
        EXPECT_EQ(c.found, GetExtension(c.path, &extension)) << "path \"" << c.path << "\"";
        if (c.found) {
            EXPECT_STREQ(c.extension, extension) << "path \"" << c.path << "\"";
            EXPECT_EQ(c.path + strlen(c.path) - strlen(c.extension), extension);
        } else {
            EXPECT_EQ(untouched, extension) << "path \"" << c.path << "\"";
        }
    }
}

struct SetCase {
    const char* set;
    char c;
    int member;
};

// Unlike strchr, which finds the terminator of its string, IsInSet does not match NUL; a loop that
// skips members can therefore not run past the end of the text.
const SetCase setCases[] = {
    {"\r\n", '\r', 1}, {"\r\n", '\n', 1}, {"\r\n", ' ', 0}, {"\r\n", '\0', 0},
    {"", 'a', 0},      {"", '\0', 0},     {" ", ' ', 1},    {"abc", 'c', 1},
};

TEST(IsInSet, NulIsNeverAMember)
{
    for (const auto& c : setCases)
        EXPECT_EQ(c.member, IsInSet(c.set, c.c)) << "set \"" << c.set << "\" char " << int(c.c);
}

struct SkipCase {
    const char* text;
    const char* set;
    int afterSkipSet;
    int afterSkipToSet;
};

const SkipCase skipCases[] = {
    {"  ab c", " ", 2, 0}, {"ab c", " ", 0, 2},         {"abc", " ", 0, 3},    {"   ", " ", 3, 0},
    {"", " ", 0, 0},       {"\r\n\rx\n", "\r\n", 3, 0}, {"x\ty z", " ", 0, 3},
};

TEST(SkipSet, StopsAtFirstNonMemberAndSkipToSetAtFirstMemberOrEnd)
{
    for (const auto& c : skipCases) {
        const char* cursor = c.text;
        SkipSet(&cursor, c.set);
        EXPECT_EQ(c.afterSkipSet, cursor - c.text) << "SkipSet on \"" << c.text << "\"";
        cursor = c.text;
        SkipToSet(&cursor, c.set);
        EXPECT_EQ(c.afterSkipToSet, cursor - c.text) << "SkipToSet on \"" << c.text << "\"";

        std::string writable = c.text;
        char* writableCursor = writable.data();
        SkipSet(&writableCursor, c.set);
        EXPECT_EQ(c.afterSkipSet, writableCursor - writable.data());
        writableCursor = writable.data();
        SkipToSet(&writableCursor, c.set);
        EXPECT_EQ(c.afterSkipToSet, writableCursor - writable.data());
    }
}

struct ContainsCase {
    const char* text;
    const char* pattern;
    int contains;
};

// An empty text holds nothing, not even an empty pattern, where strstr would report a match. In
// other text the empty pattern is found. For ab in aab the search must begin again at the second
// a.
const ContainsCase containsCases[] = {
    {"Not ready!", "ready", 1},
    {"Not ready!", "Ready", 0},
    {"Not ready!", "Not ready!", 1},
    {"Not ready!", "Not ready!!", 0},
    {"Not ready!", "!", 1},
    {"Not ready!", "", 1},
    {"", "", 0},
    {"", "x", 0},
    {"aab", "ab", 1},
    {"ab", "abc", 0},
    {"xyz", "q", 0},
};

TEST(ContainsText, IsCaseSensitiveAndEmptyTextHoldsNothing)
{
    for (const auto& c : containsCases)
        EXPECT_EQ(c.contains, ContainsText(c.text, c.pattern))
            << "text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
}

class WholeFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name in the path keeps tests from using one another's file when they run in
        // parallel.
        path =
            testing::TempDir() + "kalvos_whole_file_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off may have left the file behind, which would spoil the
        // missing-file test.
        std::remove(path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }

    void WriteRaw(const std::string& bytes)
    {
        // Binary mode, so that Windows does not turn LF into CR LF.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }

    std::string ReadRaw()
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return "<missing>";
        std::string bytes;
        // An int, since a char could not tell the byte 0xFF from EOF where char is signed.
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes += static_cast<char>(c);
        std::fclose(file);
        return bytes;
    }

    std::string path;
};

struct ReadCase {
    std::string contents;
    int terminate;
};

TEST_F(WholeFile, ReadsEveryByteUnchangedWithOptionalNul)
{
    // The last row holds a NUL, a CR LF and 0x1A, which text mode on Windows takes as the end of
    // the file, so it passes there only with binary reading.
    const ReadCase cases[] = {
        {"", 0},
        {"", 1},
        {"Pravix.dll\r\nm 80\n", 0},
        {"Pravix.dll\r\nm 80\n", 1},
        {std::string("a\0b\r\n\x1a\xff", 7), 1},
    };
    for (const auto& c : cases) {
        WriteRaw(c.contents);
        char* buffer = nullptr;
        int size = -1;
        ASSERT_EQ(readWholeFileDone, ReadWholeFile(&buffer, path.c_str(), &size, c.terminate));
        ASSERT_NE(nullptr, buffer);
        // The size includes the added NUL: an empty file gives 0, or 1 with terminate, and a
        // buffer in both cases.
        const int expectedSize = static_cast<int>(c.contents.size()) + (c.terminate ? 1 : 0);
        EXPECT_EQ(expectedSize, size);
        EXPECT_EQ(c.contents, std::string(buffer, c.contents.size()));
        if (c.terminate)
            EXPECT_EQ('\0', buffer[size - 1]);
        // The buffer belongs to the caller and is released with free, not delete.
        std::free(buffer);
    }
}

TEST_F(WholeFile, MissingFileReportsOneAndLeavesOutputsAlone)
{
    char sentinel = 0;
    char* buffer = &sentinel;
    int size = 42;
    EXPECT_EQ(readWholeFileNoFile, ReadWholeFile(&buffer, path.c_str(), &size, 1));
    EXPECT_EQ(&sentinel, buffer);
    EXPECT_EQ(42, size);
}

TEST_F(WholeFile, WriteCreatesThenReplacesContents)
{
    ASSERT_EQ(1, WriteWholeFile(path.c_str(), 6, "first\n"));
    EXPECT_EQ("first\n", ReadRaw());
    // The size decides, not the NUL: 3 of the 6 characters are written, and nothing of the older,
    // longer contents stays.
    ASSERT_EQ(1, WriteWholeFile(path.c_str(), 3, "abcdef"));
    EXPECT_EQ("abc", ReadRaw());
    ASSERT_EQ(1, WriteWholeFile(path.c_str(), 0, ""));
    EXPECT_EQ("", ReadRaw());
}

TEST_F(WholeFile, WriteIntoMissingFolderReportsZero)
{
    const std::string inMissingFolder = testing::TempDir() + "kalvos_no_such_folder/conf";
    EXPECT_EQ(0, WriteWholeFile(inMissingFolder.c_str(), 1, "x"));
}

// /dev/full opens, takes the bytes into the stream's buffer and fails only
// at the flush, as a full disk does.
TEST_F(WholeFile, WriteThatFailsAtTheFlushReportsZero)
{
    if (std::FILE* probe = std::fopen("/dev/full", "wb"))
        std::fclose(probe);
    else
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(0, WriteWholeFile("/dev/full", 57, std::string(57, 'x').data()));
}

// The room takes each text whole with its NUL, grows past its size and keeps
// it for a shorter text.
TEST(CopyIntoRoom, TakesEachTextWholeAndKeepsItsRoom)
{
    std::vector<char> room;
    const std::string texts[] = {"",      "good", std::string(31, 'a'), std::string(32, 'b'), std::string(5000, 'c'),
                                 "d1: ok"};
    std::size_t largest = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        CopyIntoRoom(&room, text.c_str());
        // Greater, not equal, because the NUL needs a byte too; the string built from room.data()
        // below relies on it.
        ASSERT_GT(room.size(), text.size());
        EXPECT_EQ(std::string(room.data()), text);
        // The last text is short and follows one of 5000 characters, so a room that shrank would
        // show here.
        EXPECT_GE(room.size(), largest);
        largest = room.size();
    }
}

}  // namespace
