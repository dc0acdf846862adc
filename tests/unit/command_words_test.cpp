/*
 * Splits command lines into words in place and checks that the two-step way, counting and then
 * splitting, agrees with the one-pass SplitCommandWordsWithin. Splitting needs a writable line,
 * since it puts NULs after the words, so the table tests work on a copy of each row. Only spaces
 * separate words; a tab is an ordinary character.
 */
#include "host/plugin/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

struct WordsCase {
    const char* line;
    Words words;
};

const WordsCase wordsCases[] = {
    {"", {}},
    {"   ", {}},
    {"m 80", {"m", "80"}},
    {"m  20", {"m", "20"}},
    {"  s  ", {"s"}},
    {"s", {"s"}},
    {"r 0.001 x", {"r", "0.001", "x"}},
    {"a\tb c", {"a\tb", "c"}},
    {"\t", {"\t"}},
    {" \t 1 \t", {"\t", "1", "\t"}},
    {"m   ", {"m"}},
};

TEST(CommandWords, CountsAndSplitsAtSpacesOnly)
{
    for (const auto& c : wordsCases) {
        std::string line = c.line;
        const int count = CountCommandWords(line.c_str());
        // Must hold before the split, because the count sizes the pointer array and
        // SplitCommandWords is given no capacity.
        ASSERT_EQ(static_cast<int>(c.words.size()), count) << "line \"" << c.line << "\"";
        if (count == 0)
            continue;
        std::vector<char*> words(static_cast<std::size_t>(count), nullptr);
        SplitCommandWords(line.data(), words.data());
        Words split(words.begin(), words.end());
        EXPECT_EQ(c.words, split) << "line \"" << c.line << "\"";
    }
}

// The one-pass split gives what counting and splitting give, at every
// capacity from none to more than enough; too small a capacity leaves the
// line and the words untouched.
TEST(CommandWords, OnePassSplitAgreesAndLeavesALineWithTooManyWordsAlone)
{
    for (const auto& c : wordsCases) {
        const int wanted = static_cast<int>(c.words.size());
        for (int capacity = 0; capacity <= wanted + 1; ++capacity) {
            std::string line = c.line;
            // One slot more than the capacity, so data() has an element to point to even at
            // capacity 0.
            std::vector<char*> words(static_cast<std::size_t>(capacity) + 1, nullptr);
            // The full count is returned even when it exceeds the capacity: "r 0.001 x" gives 3 at
            // capacity 0.
            ASSERT_EQ(wanted, SplitCommandWordsWithin(line.data(), words.data(), capacity))
                << "line \"" << c.line << "\" capacity " << capacity;
            if (wanted > capacity) {
                EXPECT_EQ(c.line, line) << "capacity " << capacity;
                continue;
            }
            EXPECT_EQ(c.words, Words(words.begin(), words.begin() + wanted)) << "line \"" << c.line << "\"";
        }
    }
}

TEST(CommandWords, SplitPointsIntoTheLine)
{
    // Index 1 starts ab and index 5 starts c; the NULs land on 3 and 6, while the second space at
    // 4 stays.
    char line[] = " ab  c ";
    char* words[2] = {nullptr, nullptr};
    SplitCommandWords(line, words);
    EXPECT_EQ(line + 1, words[0]);
    EXPECT_EQ(line + 5, words[1]);
    EXPECT_EQ('\0', line[3]);
    EXPECT_EQ(' ', line[4]);  // only the space right after a word is cut
    EXPECT_EQ('\0', line[6]);
}

}  // namespace
