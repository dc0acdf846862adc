/*
 * Tests how the validator's argument list becomes a ValidatorOptions, and which lists are refused.
 * The parser gets the arguments without a program name, fills the options passed to it and returns
 * whether the usage was good. Options and file names may be mixed; the first file is the plug-in
 * and the second the script.
 */
#include "checker/run_command_line.h"

#include <gtest/gtest.h>

TEST(RunCommandLine, ReadsEachOption)
{
    ValidatorOptions options;
    // ASSERT, because the options mean nothing to the checks below if parsing failed.
    ASSERT_TRUE(
        ParseValidatorOptions({"--filter", "words,script", "--junit", "r.xml", "--timeout", "2.5", "--trace",
                               "--memory-limit", "64", "--in-process", "--host-folder", "C:\\k", "p.dll", "s.kvs"},
                              options));
    EXPECT_EQ(options.plugin, "p.dll");
    EXPECT_EQ(options.script, "s.kvs");
    EXPECT_EQ(options.filter, "words,script");
    EXPECT_EQ(options.junit, "r.xml");
    EXPECT_EQ(options.hostFolder, "C:\\k");
    EXPECT_DOUBLE_EQ(options.timeout, 2.5);
    EXPECT_DOUBLE_EQ(options.memoryLimit, 64);
    EXPECT_TRUE(options.trace);
    EXPECT_TRUE(options.inProcess);
    EXPECT_FALSE(options.list);
}

TEST(RunCommandLine, DefaultsWithoutOptions)
{
    // A fresh object is parsed with no options at all, so the values below are the defaults that a
    // user gets.
    ValidatorOptions options;
    ASSERT_TRUE(ParseValidatorOptions({"p.dll"}, options));
    EXPECT_EQ(options.plugin, "p.dll");
    EXPECT_EQ(options.script, "");
    EXPECT_DOUBLE_EQ(options.timeout, 30);
    EXPECT_DOUBLE_EQ(options.memoryLimit, 512);
    EXPECT_FALSE(options.trace || options.inProcess || options.list);
}

TEST(RunCommandLine, BadUsageIsRefused)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool good;
    };
    // Numbers must be above zero and use up the whole word, so 5s and 1GB fail. --list is the one
    // accepted form without a file, and it excludes a file.
    const Case cases[] = {
        {"nothing", {}, false},
        {"three files", {"a.dll", "b.kvs", "c"}, false},
        {"unknown option", {"--fast", "a.dll"}, false},
        {"filter without value", {"a.dll", "--filter"}, false},
        {"junit without value", {"a.dll", "--junit"}, false},
        {"zero timeout", {"--timeout", "0", "a.dll"}, false},
        {"negative timeout", {"--timeout", "-3", "a.dll"}, false},
        {"timeout not a number", {"--timeout", "5s", "a.dll"}, false},
        {"memory limit without value", {"a.dll", "--memory-limit"}, false},
        {"zero memory limit", {"--memory-limit", "0", "a.dll"}, false},
        {"memory limit not a number", {"--memory-limit", "1GB", "a.dll"}, false},
        {"list alone", {"--list"}, true},
        {"list with a file", {"--list", "a.dll"}, false},
        {"a dll alone", {"a.dll"}, true},
        {"a dll and a script", {"a.dll", "b.kvs"}, true},
    };
    for (const Case& c : cases) {
        ValidatorOptions options;
        // Just the verdict is compared; what a refused list leaves in options is not specified
        // here.
        EXPECT_EQ(ParseValidatorOptions(c.arguments, options), c.good) << c.what;
    }
}
