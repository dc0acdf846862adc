/*
 * Checks helpers that read numbers from C streams and write text to them, with temporary files as
 * the streams. Reading tests get a stream from StreamWith, already set to its start; writing tests
 * write first and then let StreamContents rewind and collect the bytes. The text formatter is
 * tested on plain buffers, where its 259-character limit can be checked byte by byte.
 */
#include "host/services/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A real stream holding the given bytes, read from its start.
std::FILE* StreamWith(const std::string& bytes)
{
    // tmpfile opens in binary update mode, so the CR, LF and NUL bytes of the cases come back
    // unchanged, and the file vanishes when it is closed.
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // An update stream needs a repositioning call between writing and reading; this one also moves
    // back to the first byte.
    std::rewind(stream);
    return stream;
}

// Leaves the stream at its end, so a test calls this after its last write.
std::string StreamContents(std::FILE* stream)
{
    std::rewind(stream);
    std::string bytes;
    // c is an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(stream)) != EOF;)
        bytes += static_cast<char>(c);
    return bytes;
}

struct NumbersCase {
    const char* name;
    // A std::string with its own length, because one case holds a NUL byte.
    std::string bytes;
    std::vector<double> numbers;
};

// In "1\t2 3\n" the tab does not separate, so the token is "1\t2" and its conversion stops at the
// tab: 1, then 3. The NUL case splits its literal because "\06" would be read as one octal escape;
// its 7 bytes are 4, CR, LF, 5, NUL, 6 and a space.
const NumbersCase numbersCases[] = {
    {"space and line end", "1.5 2\n", {1.5, 2}},
    {"leading separators", "\n\n7 ", {7}},
    {"last number without separator", "3", {3}},
    {"number after separators at end", "1\r\n-2.25", {1, -2.25}},
    {"CR LF and NUL separate",
     std::string("4\r\n5\0"
                 "6 ",
                 7),
     {4, 5, 6}},
    {"tab belongs to the token", "1\t2 3\n", {1, 3}},
    {"not a number converts to zero", "x 8\n", {0, 8}},
    {"exponent", "1e3\n", {1000}},
    {"only separators", " \r\n\n ", {}},
    {"empty", "", {}},
};

TEST(ReadFileNumber, ReadsTokensUntilTheStreamEnds)
{
    for (const auto& c : numbersCases) {
        std::FILE* stream = StreamWith(c.bytes);
        ASSERT_NE(nullptr, stream);
        std::vector<double> numbers;
        // No case holds -99, so finding it after the loop proves that the last, failing call did
        // not write to value.
        double value = -99;
        while (double* result = ReadFileNumber(&value, stream)) {
            ASSERT_EQ(&value, result);
            numbers.push_back(value);
            value = -99;
        }
        EXPECT_EQ(-99, value) << c.name << ": out is untouched at the end";
        EXPECT_EQ(c.numbers, numbers) << c.name;
        std::fclose(stream);
    }
}

TEST(ReadFileNumber, OverlongTokenIsCutAndItsRestDropped)
{
    // 300 digits: the number keeps the first 259, then the next token follows.
    const std::string digits = "1" + std::string(299, '0');
    std::FILE* stream = StreamWith(digits + " 5\n");
    ASSERT_NE(nullptr, stream);
    double value = 0;
    ASSERT_NE(nullptr, ReadFileNumber(&value, stream));
    // A 1 and 258 zeros are kept. If the other 41 zeros stayed in the stream, the next call would
    // give 0 instead of 5.
    EXPECT_DOUBLE_EQ(1e258, value);
    ASSERT_NE(nullptr, ReadFileNumber(&value, stream));
    EXPECT_EQ(5, value);
    EXPECT_EQ(nullptr, ReadFileNumber(&value, stream));
    std::fclose(stream);
}

TEST(WriteFileText, WritesTheBytesWithoutNul)
{
    const char* texts[] = {"", "x", "t\tv\r\n", "0.5 1.25\n"};
    for (const char* text : texts) {
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(nullptr, stream);
        EXPECT_EQ(static_cast<int>(std::strlen(text)), WriteFileText(stream, text));
        // Compared as a std::string, so an extra NUL in the file would change the length and fail
        // the test.
        EXPECT_EQ(text, StreamContents(stream));
        std::fclose(stream);
    }
}

TEST(WriteFileFormatted, FormatsThenWrites)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(12, WriteFileFormatted(stream, "%d %.3f %s\n", 42, 0.5, "ab"));
    // Empty output returns 0, the same value as a refused null argument.
    EXPECT_EQ(0, WriteFileFormatted(stream, "%s", ""));
    EXPECT_EQ("42 0.500 ab\n", StreamContents(stream));
    std::fclose(stream);
}

TEST(WriteFileFormatted, CutsLongTextAt259Characters)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    const std::string longText(400, 'a');
    // The full text has 401 characters; the result counts the 259 written, where snprintf would
    // report 401. The "!" is lost with the cut.
    EXPECT_EQ(259, WriteFileFormatted(stream, "%s!", longText.c_str()));
    EXPECT_EQ(std::string(259, 'a'), StreamContents(stream));
    std::fclose(stream);
}

// A plug-in's null pointers give each helper's failure value and touch
// nothing else.
TEST(FileHelpers, NullArgumentsFailWithoutTouchingTheStream)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    double value = 3.0;
    EXPECT_EQ(0, WriteFileText(stream, nullptr));
    EXPECT_EQ(0, WriteFileText(nullptr, "x"));
    EXPECT_EQ(0, WriteFileFormatted(stream, nullptr));
    EXPECT_EQ(0, WriteFileFormatted(nullptr, "%d", 1));
    EXPECT_EQ(nullptr, ReadFileNumber(nullptr, stream));
    EXPECT_EQ(nullptr, ReadFileNumber(&value, nullptr));
    EXPECT_EQ(3.0, value);
    EXPECT_EQ("", StreamContents(stream));
    std::fclose(stream);
}

// Turns variadic arguments into the va_list that FormatLimitedText takes. The length is stored
// first because va_end must run before the return.
int Format(char* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = FormatLimitedText(out, format, args);
    va_end(args);
    return length;
}

struct LimitedCase {
    int textLength;
    int expectedLength;
};

TEST(FormatLimitedText, CutsAt259AndStaysInItsBuffer)
{
    const LimitedCase cases[] = {{0, 0}, {1, 1}, {258, 258}, {259, 259}, {260, 259}, {1000, 259}};
    for (const auto& c : cases) {
        // The guard bytes after the 260-byte buffer must survive.
        char buffer[kTextSize + 16];
        // Without a known fill, a write past the limit could go unnoticed.
        memset(buffer, '#', sizeof buffer);
        const std::string text(static_cast<std::size_t>(c.textLength), 'z');
        EXPECT_EQ(c.expectedLength, Format(buffer, "%s", text.c_str())) << "length " << c.textLength;
        // This comparison reads up to the NUL, so it also proves the text is terminated; at 259
        // characters the NUL takes the last of the 260 bytes.
        EXPECT_EQ(std::string(static_cast<std::size_t>(c.expectedLength), 'z'), buffer);
        for (std::size_t i = kTextSize; i < sizeof buffer; ++i)
            ASSERT_EQ('#', buffer[i]) << "wrote past 260 bytes at " << i;
    }
}

TEST(FormatLimitedText, FormatsLikeSprintf)
{
    char buffer[kTextSize];
    EXPECT_EQ(3, Format(buffer, "x=%d", 5));
    EXPECT_STREQ("x=5", buffer);
    // The number is padded to five characters, " 3.14", and "%%" adds the sixth.
    EXPECT_EQ(6, Format(buffer, "%5.2f%%", 3.14159));
    EXPECT_STREQ(" 3.14%", buffer);
}

TEST(FormatLimitedText, NullFormatIsTheEmptyText)
{
    char buffer[kTextSize];
    // The fill makes sure that the empty text comes from a terminator written by the call.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(0, Format(buffer, nullptr));
    EXPECT_STREQ("", buffer);
}

}  // namespace
