// kalvos-run's command line: every option, and each kind of bad usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/run_options.h"

namespace {

// Keeps the result, the options and the message together, so a test can print the message when ok
// is not what it expected.
struct Parsed {
    bool ok;
    RunOptions options;
    std::string error;
};

// Takes the arguments by value because it puts the program name in front, as argv has it. The
// array has no null pointer after its last element, so the parser must stop at the count.
Parsed Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "kalvos-run");
    Parsed parsed;
    parsed.ok = ParseRunOptions(static_cast<int>(args.size()), args.data(), &parsed.options, &parsed.error);
    return parsed;
}

TEST(RunOptions, EveryOptionIsRead)
{
    // --command is given twice with other options between, to show that the second adds to the
    // list and does not replace the first.
    Parsed parsed = Parse({"--command", "m 80", "--answer", "cancel", "--picture", "out.png", "--pictures", "shots",
                           "--console", "console.txt", "--timeout", "7", "--command", "s", "intro.kvs"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const RunOptions& o = parsed.options;
    EXPECT_EQ(o.file, "intro.kvs");
    EXPECT_EQ(o.commands, (std::vector<std::string>{"m 80", "s"})) << "repeatable, in order";
    EXPECT_EQ(o.answer, PauseAnswer::cancel);
    EXPECT_EQ(o.picture, "out.png");
    EXPECT_EQ(o.picturesFolder, "shots");
    EXPECT_EQ(o.consoleFile, "console.txt");
    EXPECT_EQ(o.timeoutSeconds, 7);
}

// The picture's name says its format: PNG, BMP, or no extension (a PNG).
TEST(RunOptions, PictureNamesThatSayAFormatItWrites)
{
    // The dot in my.folder\out belongs to the folder, so the name counts as having no extension.
    // The extension itself is matched in any letter case.
    for (const char* name : {"out.png", "OUT.BMP", "out", "my.folder\\out", "./out.Png"}) {
        Parsed parsed = Parse({"--picture", name, "a.kvs"});
        EXPECT_TRUE(parsed.ok) << name << ": " << parsed.error;
    }
}

TEST(RunOptions, SizeLogAndFailOn)
{
    // --size takes the two words after it, width first, so the next option must be read from the
    // third.
    Parsed parsed = Parse({"--size", "640", "480", "--log", "run.log", "--fail-on", "^Error", "plot.kvs"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.outputWidth, 640);
    EXPECT_EQ(parsed.options.outputHeight, 480);
    EXPECT_EQ(parsed.options.logFile, "run.log");
    EXPECT_EQ(parsed.options.failOn, "^Error");
    EXPECT_EQ(parsed.options.file, "plot.kvs");
    Parsed defaults = Parse({"plot.kvs"});
    // Zero stands for "not given", which is possible because --size itself refuses 0.
    EXPECT_EQ(defaults.options.outputWidth, 0) << "0: the main window's default";
    EXPECT_TRUE(defaults.options.failOn.empty());
}

TEST(RunOptions, DefaultsAnswerNoAndWaitForEver)
{
    // A DLL is accepted as the file, just like a script. With no --timeout the value is 0, which
    // the option itself does not accept, so 0 can mean no limit.
    Parsed parsed = Parse({"debug.dll"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.answer, PauseAnswer::no);
    EXPECT_EQ(parsed.options.timeoutSeconds, 0);
    EXPECT_TRUE(parsed.options.commands.empty());
}

TEST(RunOptions, AnswersAndHelp)
{
    EXPECT_EQ(Parse({"--answer", "yes", "x.kvs"}).options.answer, PauseAnswer::yes);
    EXPECT_EQ(Parse({"--answer", "no", "x.kvs"}).options.answer, PauseAnswer::no);
    // ok is true although no file is given, so a caller has to look at help before it uses file.
    Parsed help = Parse({"--help"});
    EXPECT_TRUE(help.ok);
    EXPECT_TRUE(help.options.help) << "help needs no file";
    EXPECT_TRUE(Parse({"--command", "", "x.kvs"}).ok) << "an empty command is sent as nothing, not refused";
}

TEST(RunOptions, BadUsageIsRefusedWithItsReason)
{
    // --answer is matched by exact case, unlike a picture's extension. A timeout must be whole,
    // above zero and fit its type, so 2.5, 5s and 99999999999 all give the same reason. In --size
    // 300 a.kvs the file name is taken as the height and fails as a number. An empty value is
    // refused for --picture, --log and --fail-on, although --command accepts one. The two bad
    // patterns have an unclosed group and an unclosed bracket, so the expression is checked while
    // the command line is read.
    struct Case {
        std::vector<const char*> args;
        const char* reason;  // a part of the message
    } cases[] = {
        {{}, "no file"},
        {{"--timeout", "5"}, "no file"},
        {{"a.kvs", "b.kvs"}, "one file only"},
        {{"--answer", "maybe", "a.kvs"}, "yes, no or cancel"},
        {{"--answer", "YES", "a.kvs"}, "yes, no or cancel"},
        {{"--timeout", "0", "a.kvs"}, "whole seconds"},
        {{"--timeout", "-3", "a.kvs"}, "whole seconds"},
        {{"--timeout", "2.5", "a.kvs"}, "whole seconds"},
        {{"--timeout", "5s", "a.kvs"}, "whole seconds"},
        {{"--timeout", "99999999999", "a.kvs"}, "whole seconds"},
        {{"--timeout", "", "a.kvs"}, "whole seconds"},
        {{"a.kvs", "--timeout"}, "--timeout needs a value"},
        {{"a.kvs", "--command"}, "--command needs a value"},
        {{"--picture", "", "a.kvs"}, "--picture needs a value"},
        {{"--picture", "x.gif", "a.kvs"}, ".png or .bmp"},
        {{"--picture", "out\\x.JPEG", "a.kvs"}, ".png or .bmp"},
        {{"--colour", "red", "a.kvs"}, "unknown option --colour"},
        {{""}, "empty"},
        {{"--size", "300", "a.kvs"}, "--size takes a width and a height"},
        {{"--size", "0", "200", "a.kvs"}, "--size takes a width and a height"},
        {{"--size", "300", "20000", "a.kvs"}, "--size takes a width and a height"},
        {{"--size", "300x200", "a.kvs"}, "--size takes a width and a height"},
        {{"--size", "-3", "200", "a.kvs"}, "--size takes a width and a height"},
        {{"a.kvs", "--size", "300"}, "--size takes a width and a height"},
        {{"--fail-on", "(Error", "a.kvs"}, "--fail-on takes a regular expression"},
        {{"--fail-on", "[a-", "a.kvs"}, "--fail-on takes a regular expression"},
        {{"--fail-on", "", "a.kvs"}, "--fail-on needs a value"},
        {{"--log", "", "a.kvs"}, "--log needs a value"},
    };
    for (const Case& c : cases) {
        Parsed parsed = Parse(c.args);
        // Each argument is put in brackets so that an empty one still shows, as [].
        std::string line;
        for (const char* arg : c.args)
            line += std::string(" [") + arg + "]";
        EXPECT_FALSE(parsed.ok) << line;
        // Both checks are EXPECTs, so one wrong row does not hide the others.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << line << " gave: " << parsed.error;
    }
}

}  // namespace
