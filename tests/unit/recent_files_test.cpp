/*
 * Exercises the host's list of recent files, first in memory and then as bytes. The list keeps up
 * to four paths, newest first, and adding a path moves it to the front whatever its letter case.
 * In the conf file it follows the settings as a count byte and NUL-terminated paths, so the
 * settings have to be read first to learn where the list begins. A damaged list is dropped as a
 * whole and the settings before it survive.
 */
#include "host/settings/recent_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/settings/conf_format.h"

namespace {

using Paths = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

Paths PathsOf(const RecentFiles& list)
{
    Paths paths;
    for (int i = 0; i < list.count; ++i)
        paths.emplace_back(list.paths[i]);
    return paths;
}

// Adds from last to first, because each added path goes to the front: {"1", "2"} adds 2, then 1.
// The result equals the argument only for up to four different paths that fit.
RecentFiles ListOf(const Paths& paths)
{
    RecentFiles list = {};
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        AddRecentFile(&list, it->c_str());
    return list;
}

struct AddCase {
    const char* name;
    Paths before;
    std::string added;
    Paths after;
};

TEST(RecentFiles, AddingPutsTheFileFirst)
{
    // The longest path that fits, as its NUL takes the last of the kTextSize characters.
    const std::string longest(kTextSize - 1, 'p');
    // A path already known is moved, not doubled, and takes the new spelling. One that is empty or
    // too long leaves the list as it was.
    const AddCase cases[] = {
        {"into an empty list", {}, "C:\\a.kvs", {"C:\\a.kvs"}},
        {"before the others", {"C:\\b.kvs", "C:\\c.dll"}, "C:\\a.kvs", {"C:\\a.kvs", "C:\\b.kvs", "C:\\c.dll"}},
        {"the oldest goes", {"1", "2", "3", "4"}, "5", {"5", "1", "2", "3"}},
        {"a known file moves up", {"1", "2", "3", "4"}, "3", {"3", "1", "2", "4"}},
        {"in any letter case", {"C:\\Run.kvs", "C:\\b.kvs"}, "c:\\RUN.KVS", {"c:\\RUN.KVS", "C:\\b.kvs"}},
        {"the newest again", {"1", "2"}, "1", {"1", "2"}},
        {"empty path kept out", {"1"}, "", {"1"}},
        {"259 characters fit", {"1"}, longest, {longest, "1"}},
        {"260 characters do not", {"1"}, longest + "p", {"1"}},
    };
    for (const AddCase& c : cases) {
        RecentFiles list = ListOf(c.before);
        // ListOf itself uses AddRecentFile, so the starting list is checked before the step under
        // test.
        ASSERT_EQ(PathsOf(list), c.before) << c.name;
        AddRecentFile(&list, c.added.c_str());
        EXPECT_EQ(PathsOf(list), c.after) << c.name;
    }
}

TEST(RecentFiles, RemovingKeepsTheOrder)
{
    RecentFiles list = ListOf({"1", "2", "3", "4"});
    RemoveRecentFile(&list, 1);
    EXPECT_EQ(PathsOf(list), (Paths{"1", "3", "4"}));
    // Indexes shift after a removal: 2 now means "4", no longer "3".
    RemoveRecentFile(&list, 2);
    EXPECT_EQ(PathsOf(list), (Paths{"1", "3"}));
    // Indexes outside the list change nothing.
    RemoveRecentFile(&list, 5);
    RemoveRecentFile(&list, -1);
    EXPECT_EQ(PathsOf(list), (Paths{"1", "3"}));
}

TEST(RecentFiles, EncodedAsCountByteAndPathsWithTheirNulAndEmptyAsNothing)
{
    Bytes bytes;
    AppendRecentFiles(bytes, ListOf({"C:\\a.kvs", "b"}));
    // The literal is split after \x02 because the C that follows is a hex digit and would join the
    // escape. Its closing NUL, included by sizeof, ends the path "b", for 12 bytes in all.
    const char expected[] = "\x02"
                            "C:\\a.kvs\0b";
    EXPECT_EQ(bytes, Bytes(expected, expected + sizeof expected));
    bytes.clear();
    AppendRecentFiles(bytes, RecentFiles{});
    EXPECT_EQ(bytes, Bytes{}) << "an empty list leaves the file as the settings alone";
}

// The settings of the worked example: editor "notepad.exe" in C:\WINDOWS\,
// command line "%m", window at 100, 80, size 420 x 360, hot key Ctrl+Alt+R.
void ExampleSettings(HostSettings* settings, WindowPlacement* placement)
{
    *settings = {};
    settings->useEditor = 1;
    std::strcpy(settings->editorCommandLine, "%m");
    std::strcpy(settings->editorFile, "notepad.exe");
    settings->editorFilterIndex = 1;
    std::strcpy(settings->editorFolder, "C:\\WINDOWS\\");
    settings->loadFilterIndex = 1;
    // The low byte 0x52 is the letter R, the high byte 0x06 holds the two modifiers.
    settings->hotKey = 0x0652;
    *placement = {100, 80, 420, 360};
}

// A conf file with the list after the hot key, read as the host reads it.
struct ConfRead {
    ConfReading fields;
    int listWhole;
    RecentFiles list;
    HostSettings settings;
};

ConfRead ReadConf(const Bytes& file)
{
    ConfRead read = {};
    WindowPlacement placement = {};
    read.fields = ReadConfFields(file.data(), file.size(), &read.settings, &placement);
    // Filled beforehand, so that a read which fails without clearing the list is noticed.
    AddRecentFile(&read.list, "left over from before");
    read.listWhole =
        ReadRecentFiles(file.data() + read.fields.consumed, file.size() - read.fields.consumed, &read.list);
    return read;
}

TEST(RecentFiles, ConfCutAnywhereInTheListKeepsTheSettingsAndDropsTheList)
{
    HostSettings settings;
    WindowPlacement placement;
    ExampleSettings(&settings, &placement);
    Bytes file;
    AppendConfFields(file, settings, placement);
    // The loop below starts at this size and treats it as the cut with no list, so the three
    // numbers must change together.
    ASSERT_EQ(file.size(), 57u) << "the worked example";
    const Paths paths = {"C:\\work\\run.kvs", "D:\\x.dll", std::string(kTextSize - 1, 'q'), "e"};
    AppendRecentFiles(file, ListOf(paths));

    for (std::size_t cut = 57; cut <= file.size(); ++cut) {
        ConfRead read = ReadConf(Bytes(file.begin(), file.begin() + cut));
        ASSERT_TRUE(read.fields.complete) << "cut at " << cut;
        EXPECT_EQ(read.fields.consumed, 57u) << "cut at " << cut;
        EXPECT_STREQ(read.settings.editorFolder, "C:\\WINDOWS\\") << "cut at " << cut;
        EXPECT_EQ(read.settings.hotKey, 0x0652) << "cut at " << cut;
        bool whole = cut == file.size();
        // A file that ends after the settings is valid: reading gives 1 and an empty list. A cut
        // inside the list gives 0.
        bool none = cut == 57;
        EXPECT_EQ(read.listWhole, whole || none ? 1 : 0) << "cut at " << cut;
        EXPECT_EQ(PathsOf(read.list), whole ? paths : Paths{}) << "cut at " << cut;
    }
}

struct BadListCase {
    const char* name;
    Bytes list;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(RecentFiles, OverlongOrOddListsAreDropped)
{
    const std::string noNul(kTextSize, 'r');
    // The explicit length 11, one count byte and five two-byte paths, keeps the NULs inside the
    // literal. In the 260-character case a NUL does follow, but one place too late for a path to
    // fit.
    const BadListCase cases[] = {
        {"five paths", Text(std::string("\x05"
                                        "a\0b\0c\0d\0e\0",
                                        11))},
        {"count byte 255", Bytes{0xFF, 'a', 0}},
        {"a path of 260 characters without NUL", Text("\x01" + noNul + std::string(1, '\0'))},
        {"an empty path", Bytes{0x02, 'a', 0, 0}},
        {"fewer paths than counted", Bytes{0x02, 'a', 0}},
    };
    for (const BadListCase& c : cases) {
        RecentFiles list = ListOf({"before"});
        EXPECT_EQ(ReadRecentFiles(c.list.data(), c.list.size(), &list), 0) << c.name;
        EXPECT_EQ(list.count, 0) << c.name;
    }
}

TEST(RecentFiles, BytesAfterAWholeListAreLeftAlone)
{
    // One whole path, then two bytes that do not belong to the list; they must not make the read
    // fail.
    const Bytes list = {0x01, 'a', 0, 0x7F, 0x7F};
    RecentFiles read = {};
    EXPECT_EQ(ReadRecentFiles(list.data(), list.size(), &read), 1);
    EXPECT_EQ(PathsOf(read), (Paths{"a"}));
    const Bytes longest = Text("\x01" + std::string(kTextSize - 1, 's') + std::string(1, '\0'));
    // Reads into the list that still holds "a"; the new path has to replace it at the front.
    EXPECT_EQ(ReadRecentFiles(longest.data(), longest.size(), &read), 1);
    EXPECT_EQ(std::strlen(read.paths[0]), static_cast<std::size_t>(kTextSize - 1));
}

}  // namespace
