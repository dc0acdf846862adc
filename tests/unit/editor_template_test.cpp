/*
 * Expands an editor command template and builds the parameter string from it. ExpandEditorTemplate
 * writes the text before the first %m and returns where the rest starts; BuildEditorParameters
 * puts folder and file name at that place and appends the rest unexpanded. The first cuts its
 * output to the buffer, the second refuses what does not fit and leaves an empty text.
 */
#include "host/shell/editor_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ExpandCase {
    const char* editorTemplate;
    const char* prefix;
    int restOffset;  // -1: no %m, the template's beginning is returned
};

// %% gives %, and a % with another character vanishes together with it. In %%m the pair is used up
// first, so the m is plain text and no place for the path is found.
const ExpandCase expandCases[] = {
    {"%m", "", 2},        {"-x %m", "-x ", 5}, {"50%%%m", "50%", 6}, {"-a %m -b %m", "-a ", 5},
    {"-n", "-n", -1},     {"", "", -1},        {"%%", "%", -1},      {"%x%m", "", 4},
    {"a%xb", "ab", -1},   {"%", "", -1},       {"100%", "100", -1},  {"%%m", "%m", -1},
    {"%%%%m", "%%m", -1}, {"%M", "", -1},
};

TEST(ExpandEditorTemplate, ExpandsPrefixAndReturnsRest)
{
    for (const auto& c : expandCases) {
        char out[300];
        memset(out, '#', sizeof out);
        const char* rest = ExpandEditorTemplate(c.editorTemplate, out, sizeof out);
        EXPECT_STREQ(c.prefix, out) << "template \"" << c.editorTemplate << "\"";
        const char* expectedRest = c.editorTemplate + (c.restOffset < 0 ? 0 : c.restOffset);
        EXPECT_EQ(expectedRest, rest) << "template \"" << c.editorTemplate << "\"";
    }
}

TEST(ExpandEditorTemplate, CutsPrefixToTheBuffer)
{
    char out[8];
    memset(out, '#', sizeof out);
    const char* editorTemplate = "-abcdefghij %m";
    // Size 5 leaves four characters and the NUL, yet the scan goes on to the real %m, which ends
    // at 14.
    EXPECT_EQ(editorTemplate + 14, ExpandEditorTemplate(editorTemplate, out, 5));
    EXPECT_STREQ("-abc", out);
    EXPECT_EQ('#', out[5]);
}

struct ParametersCase {
    const char* editorTemplate;
    std::size_t outSize;
    int built;
    const char* parameters;
};

TEST(BuildEditorParameters, PutsPathAtFirstPercentM)
{
    // The prefix, the folder and the name are 3 + 7 + 5 = 15 characters, so 16 bytes suffice and
    // 15 do not.
    const ParametersCase cases[] = {
        {"%m", 300, 1, "C:\\dir\\a.kvs"},
        {"-x %m", 300, 1, "-x C:\\dir\\a.kvs"},
        {"50%%%m", 300, 1, "50%C:\\dir\\a.kvs"},
        {"%m -l %m 100%%", 300, 1, "C:\\dir\\a.kvs -l %m 100%%"},
        {"-n", 300, 1, "-n"},
        {"%%", 300, 1, "%"},
        {"-x %m", 16, 1, "-x C:\\dir\\a.kvs"},  // exactly fits with its NUL
        {"-x %m", 15, 0, ""},
        {"-x %m", 1, 0, ""},
        {"-abcdef", 4, 0, ""},
    };
    for (const auto& c : cases) {
        // One byte more than the largest size passed, so every row has at least one # behind its
        // limit.
        char out[301];
        memset(out, '#', sizeof out);
        EXPECT_EQ(c.built, BuildEditorParameters(c.editorTemplate, "C:\\dir\\", "a.kvs", out, c.outSize))
            << "template \"" << c.editorTemplate << "\" size " << c.outSize;
        EXPECT_STREQ(c.parameters, out) << "template \"" << c.editorTemplate << "\" size " << c.outSize;
        for (std::size_t i = c.outSize; i < sizeof out; ++i)
            ASSERT_EQ('#', out[i]) << "wrote past the buffer at " << i;
    }
}

TEST(BuildEditorParameters, RefusesPathThatDoesNotFit)
{
    const std::string longName(293, 'n');  // after "C:\\dir\\" one byte too long for 300
    char out[300];
    EXPECT_EQ(1, BuildEditorParameters("%m", "C:\\dir\\", longName.c_str() + 1, out, sizeof out));
    EXPECT_EQ(299u, strlen(out));
    EXPECT_EQ(0, BuildEditorParameters("%m", "C:\\dir\\", longName.c_str(), out, sizeof out));
    EXPECT_STREQ("", out);
    // Here the path fits, but the 293 characters after %m do not, and the whole result is refused.
    EXPECT_EQ(0, BuildEditorParameters(("%m" + longName).c_str(), "C:\\dir\\", "a.kvs", out, sizeof out));
    EXPECT_STREQ("", out);
}

TEST(BuildEditorParameters, ZeroSizeWritesNothing)
{
    char out = '#';
    EXPECT_EQ(0, BuildEditorParameters("%m", "C:\\", "a", &out, 0));
    EXPECT_EQ('#', out);
}

}  // namespace
