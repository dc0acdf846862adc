/*
 * Exercises saving a file through a sibling, the same path with "~" added, so that the old
 * contents survive a save that fails. The name is checked first, at the limits of its buffer. The
 * fixture then gives each test its own file holding "previous", and the tests look at both the
 * file and the sibling after a good save, a blocked one and one that meets a stray sibling.
 */
#include "host/base/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/base/text_size.h"

namespace {

std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// stat follows symbolic links, so a link whose target is missing counts as absent.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

struct NameCase {
    std::size_t pathLength;
    bool fits;
};

TEST(FileReplace, SiblingIsOneCharacterLongerOrNothing)
{
    // The "~" and the NUL need two bytes beyond the path: kTextSize - 2 characters just fit and
    // kTextSize - 1 do not. An empty path is refused.
    const NameCase cases[] = {{1, true}, {4, true}, {kTextSize - 2, true}, {kTextSize - 1, false}, {0, false}};
    for (const NameCase& c : cases) {
        const std::string path(c.pathLength, 'c');
        // The old text shows that a refusal empties the buffer, so no stale name can be used by
        // mistake.
        char sibling[kTextSize] = "left";
        EXPECT_EQ(ReplacementPath(sibling, sizeof sibling, path.c_str()), c.fits ? 1 : 0) << c.pathLength;
        EXPECT_EQ(std::string(sibling), c.fits ? path + "~" : "") << c.pathLength;
    }
}

class Replacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, which keeps the tests off each other's files.
        path = testing::TempDir() + "kalvos_replace_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove(path.c_str());
        std::remove((path + "~").c_str());
        std::ofstream(path, std::ios::binary) << "previous";
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        std::remove((path + "~").c_str());
        rmdir((path + "~").c_str());
    }
    std::string path;
};

TEST_F(Replacing, NewBytesTakeThePlaceAndNoSiblingStays)
{
    ASSERT_EQ(ReplaceWholeFile(path.c_str(), 3, "new"), 1);
    EXPECT_EQ(ReadRaw(path), "new");
    EXPECT_FALSE(Exists(path + "~"));
    // Zero bytes are a valid save and leave an empty file.
    ASSERT_EQ(ReplaceWholeFile(path.c_str(), 0, ""), 1);
    EXPECT_EQ(ReadRaw(path), "");
}

// A sibling that cannot be written keeps the old file, and what blocked it
// is not removed.
TEST_F(Replacing, FailedWriteKeepsThePreviousFileWhole)
{
    // A folder in the sibling's place cannot be opened for writing, whatever rights the test runs
    // with.
    ASSERT_EQ(mkdir((path + "~").c_str(), 0700), 0);
    EXPECT_EQ(ReplaceWholeFile(path.c_str(), 3, "new"), 0);
    EXPECT_EQ(ReadRaw(path), "previous");
    EXPECT_TRUE(Exists(path + "~"));
    EXPECT_EQ(ReplaceWholeFile((testing::TempDir() + "kalvos_no_such_folder/conf").c_str(), 1, "x"), 0);
}

// A stray sibling is removed before the save writes, never written through.
TEST_F(Replacing, StraySiblingIsRemovedBeforeTheSaveWrites)
{
    // Writing through the link would change this file, so its contents tell whether the link was
    // removed first.
    const std::string elsewhere = path + ".elsewhere";
    std::ofstream(elsewhere, std::ios::binary) << "someone else's";
    ASSERT_EQ(symlink(elsewhere.c_str(), (path + "~").c_str()), 0);
    ASSERT_EQ(ReplaceWholeFile(path.c_str(), 3, "new"), 1);
    EXPECT_EQ(ReadRaw(path), "new");
    EXPECT_EQ(ReadRaw(elsewhere), "someone else's");
    EXPECT_FALSE(Exists(path + "~"));
    std::remove(elsewhere.c_str());
}

TEST_F(Replacing, StraySiblingOfACutSaveIsRemoved)
{
    std::ofstream(path + "~", std::ios::binary) << "cut";
    RemoveStrayReplacement(path.c_str());
    EXPECT_FALSE(Exists(path + "~"));
    EXPECT_EQ(ReadRaw(path), "previous");
}

}  // namespace
