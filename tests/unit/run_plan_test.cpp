/*
 * Tests the parts of the checker's test run that work on plain values: choosing tests by name,
 * judging leaks from counted samples, and writing results as text. No plug-in is loaded and no
 * process started; samples, exit codes and output lines are made up. The line tests matter as a
 * pair, since what one function writes another must read back unchanged.
 */
#include "checker/run_plan.h"

#include <gtest/gtest.h>

#include "checker/run_leaks.h"
#include "checker/run_report.h"

#include <algorithm>

TEST(RunPlan, FilterSelectsByPartsOfNames)
{
    struct Case {
        const char* name;
        const char* filter;
        bool selected;
    };
    // The filter is split at commas, and one part found inside the name is enough; case counts. An
    // empty filter selects everything, but a lone comma selects nothing, so empty parts must be
    // skipped instead of matching every name.
    const Case cases[] = {
        {"words", "", true},
        {"words", "words", true},
        {"words", "word", true},
        {"words", "script", false},
        {"script", "words,script", true},
        {"load-unload", "unload", true},
        {"unload-consent", "consent,older", true},
        {"older-generation", ",", false},
        {"words", "Words", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilter(c.name, c.filter), c.selected) << c.name << " / " << c.filter;
}

TEST(RunPlan, TestListIsOneLineARowInItsOrder)
{
    const std::vector<RunTest> tests = {
        {"static-checks", "reads the file", nullptr, TestKind::Static},
        {"words", "odd lines", nullptr},
        {"a-name-of-seventeen", "longer than the column", nullptr},
    };
    // Descriptions start after 18 columns: static-checks has 13 letters and gets 5 spaces. The
    // last name has 19 and still gets one space, so name and text never run together.
    EXPECT_EQ(TestList(tests), "static-checks     reads the file\n"
                               "words             odd lines\n"
                               "a-name-of-seventeen longer than the column\n");
    EXPECT_EQ(TestList({}), "");
}

TEST(RunPlan, LeakIsGrowthThatKeepsRising)
{
    struct Case {
        const char* what;
        std::vector<CountSample> samples;
        double threshold;
        double perCycle;
    };
    // The rate is taken from the middle sample to the last, so objects made once during the first
    // cycles do not count. For 20, 40, 65 at cycles 1, 25, 50 that is (65 - 40) / 25 = 1. For the
    // memory row it is (4211264 - 2572864) / 25 = 65536. Growth under the threshold, a falling
    // count and fewer than three samples all give exactly 0.
    const Case cases[] = {
        {"no growth", {{1, 20}, {25, 20}, {50, 20}}, 0.5, 0},
        {"one object a cycle", {{1, 20}, {25, 44}, {50, 69}}, 0.5, 1},
        {"made once in the first cycles", {{1, 20}, {25, 28}, {50, 28}}, 0.5, 0},
        {"made once, then a leak", {{1, 20}, {25, 40}, {50, 65}}, 0.5, 1},
        {"below the threshold", {{1, 20}, {25, 21}, {50, 22}}, 0.5, 0},
        {"falls back", {{1, 20}, {25, 40}, {50, 30}}, 0.5, 0},
        {"memory, 64 KB a cycle", {{1, 1000000}, {25, 2572864}, {50, 4211264}}, 1024, 65536},
        {"too few samples", {{1, 20}, {50, 100}}, 0.5, 0},
        {"six samples, middle is the fourth", {{1, 0}, {10, 9}, {20, 19}, {30, 29}, {40, 39}, {50, 49}}, 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LeakPerCycle(c.samples, c.threshold), c.perCycle) << c.what;
}

TEST(RunPlan, RuntimeCostIsLeftOut)
{
    const std::vector<CountSample> cpp = {{1, 37}, {25, 85}, {50, 135}};       // the runtime alone: 2 a cycle
    const std::vector<CountSample> ownLeak = {{1, 38}, {25, 110}, {50, 185}};  // 3 a cycle
    // GrowthPerCycle is the raw rate, (135 - 85) / 25 = 2, with no threshold applied.
    EXPECT_DOUBLE_EQ(GrowthPerCycle(cpp), 2);
    EXPECT_DOUBLE_EQ(LeakPerCycle(cpp, 0.5), 2);
    EXPECT_DOUBLE_EQ(LeakPerCycle(cpp, 0.5, 2), 0);
    // The last argument is the runtime's own rate and is subtracted: (185 - 110) / 25 = 3, less 2,
    // leaves 1 for the plug-in.
    EXPECT_DOUBLE_EQ(LeakPerCycle(ownLeak, 0.5, 2), 1);
    EXPECT_DOUBLE_EQ(GrowthPerCycle({{1, 5}, {50, 9}}), 0);
}

TEST(RunPlan, CommandLeaksWhatItAddsAtEveryRunAfterItsFirst)
{
    // Makes one ResourceCounts for each pass from the GDI and USER growth and leaves the other two
    // counts at zero. Both lists must have the same length, since the loop runs by the first.
    auto passes = [](std::vector<double> gdi, std::vector<double> user) {
        std::vector<ResourceCounts> growth;
        for (std::size_t pass = 0; pass < gdi.size(); ++pass)
            growth.push_back({gdi[pass], user[pass], 0, 0});
        return growth;
    };
    struct Case {
        const char* what;
        std::vector<ResourceCounts> growth;
        const char* leaks;
    };
    // The first pass is left out, because a command may create things once and keep them. Of the
    // later passes the smallest growth counts: 2, 1, 3 gives 1.0. In the row with GDI 1, 0, 1 the
    // smallest is 0, so just the USER objects are named. A single pass leaves nothing to judge by.
    const Case cases[] = {
        {"nothing grows", passes({0, 0, 0, 0}, {0, 0, 0, 0}), ""},
        {"made on its first run only", passes({5, 0, 0, 0}, {1, 0, 0, 0}), ""},
        {"one GDI object each run", passes({3, 1, 1, 1}, {0, 0, 0, 0}),
         "command 1 \"a\" leaks 1.0 GDI objects each time it runs"},
        {"the least run counts", passes({0, 2, 1, 3}, {0, 0, 0, 0}),
         "command 1 \"a\" leaks 1.0 GDI objects each time it runs"},
        {"not at every run", passes({0, 1, 0, 1}, {0, 1, 1, 1}),
         "command 1 \"a\" leaks 1.0 USER objects each time it runs"},
        {"one pass tells nothing", passes({4}, {4}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeCommandLeaks({c.growth}, {"command 1 \"a\""}), c.leaks) << c.what;
    // The outer lists run in parallel, one growth list and one name for each command. The second
    // command is clean and is left out, and the others are joined by a semicolon.
    EXPECT_EQ(DescribeCommandLeaks({passes({0, 1, 1}, {0, 0, 0}), passes({0, 0, 0}, {0, 0, 0}), passes({0, 2, 2}, {0, 0, 0})},
                                   {"one", "two", "three"}),
              "one leaks 1.0 GDI objects each time it runs; three leaks 2.0 GDI objects each time it runs");
}

TEST(RunPlan, StaticRuntimeIsKnownByItsTexts)
{
    struct Case {
        const char* what;
        std::string image;
        StaticRuntime runtime;
    };
    // The first image gives its length because the text contains zero bytes, at which a plain
    // literal would end. It also shows that the name of the libgcc DLL is no sign of C++. The
    // Fortran image contains winpthreads as well, so the Fortran text has to win over the C++ one.
    const Case cases[] = {
        {"plain C", std::string("MZ\0\0__register_frame_info\0libgcc_s_dw2-1.dll", 40), StaticRuntime::None},
        {"C++ with winpthreads", "MZ ./mingw-w64-libraries/winpthreads/src/rwlock.c", StaticRuntime::Cpp},
        {"Fortran", "MZ winpthreads GFORTRAN_STDOUT_UNIT", StaticRuntime::Fortran},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StaticRuntimeOf({c.image.begin(), c.image.end()}), c.runtime) << c.what;
    }
    EXPECT_STREQ(RuntimeReference(StaticRuntime::Cpp), "kalvos-check-cpp.dll");
    EXPECT_STREQ(RuntimeReference(StaticRuntime::Fortran), "kalvos-check-fortran.dll");
}

TEST(RunPlan, ResultLinesParseBackAsWritten)
{
    // The details hold quotes, and one holds a second colon, so the parser must split at the first
    // colon and keep the rest whole.
    const TestResult results[] = {
        {"words", Outcome::Pass, ""},
        {"load-unload", Outcome::Pass, "50 cycles"},
        {"script", Outcome::Fail, "the reply of command 1 \"hello\" at 0x0081F59C points into the stack: gone"},
        {"older-generation", Outcome::Skip, "the DLL exports none of them"},
    };
    const char* lines[] = {
        "PASS words",
        "PASS load-unload (50 cycles)",
        "FAIL script: the reply of command 1 \"hello\" at 0x0081F59C points into the stack: gone",
        "SKIP older-generation: the DLL exports none of them",
    };
    for (std::size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(ResultLine(results[i]), lines[i]);
        // The carriage return stands for the one that Windows text output puts before a line feed.
        // It must not end up in the name or the detail.
        const ChildLine parsed = ParseChildLine(std::string(lines[i]) + "\r");
        ASSERT_EQ(parsed.kind, ChildLineKind::Result) << lines[i];
        EXPECT_EQ(parsed.result.name, results[i].name);
        EXPECT_EQ(parsed.result.outcome, results[i].outcome);
        EXPECT_EQ(parsed.result.detail, results[i].detail);
    }
}

TEST(RunPlan, StepAndTraceLinesAreTold)
{
    // The lines are made by StepLine and TraceLine instead of being typed here, so the markers can
    // change as long as both sides agree.
    EXPECT_EQ(ParseChildLine(StepLine("command 3 \"m 80\"")).kind, ChildLineKind::Step);
    EXPECT_EQ(ParseChildLine(StepLine("command 3 \"m 80\"")).text, "command 3 \"m 80\"");
    EXPECT_EQ(ParseChildLine(TraceLine("GetCanvas() -> null")).kind, ChildLineKind::Trace);
    EXPECT_EQ(ParseChildLine(TraceLine("GetCanvas() -> null")).text, "GetCanvas() -> null");
    // What a plug-in prints itself is neither.
    EXPECT_EQ(ParseChildLine("PASSWORD accepted").kind, ChildLineKind::Other);
    EXPECT_EQ(ParseChildLine("step 3").kind, ChildLineKind::Other);
}

TEST(RunPlan, SummaryCountsEachOutcome)
{
    // A skipped test does not spoil the verdict; one failed test does.
    std::vector<TestResult> results = {{"a", Outcome::Pass, ""}, {"b", Outcome::Skip, "x"}};
    EXPECT_EQ(SummaryLine(results), "1 passed, 0 failed, 1 skipped: the plug-in passed");
    results.push_back({"c", Outcome::Fail, "y"});
    EXPECT_EQ(SummaryLine(results), "1 passed, 1 failed, 1 skipped: the plug-in failed");
}

TEST(RunPlan, JUnitReportEscapesAndCounts)
{
    // Byte 1 is not allowed in XML 1.0, even escaped, so it becomes a question mark. Byte 0xE9
    // becomes the character reference 233, which keeps the report plain ASCII at that point.
    const std::vector<TestResult> results = {
        {"words", Outcome::Pass, "", 1.5},
        {"script", Outcome::Fail, "reply <\"a&b\"> \x01 \xE9", 0.25},
        {"older-generation", Outcome::Skip, "none", 0},
    };
    const std::string xml = JUnitReport("C:\\p & q\\x.dll", results);
    // The suite's time is the sum of the tests, 1.5 + 0.25 + 0, written with three decimals. The
    // DLL's path is escaped like any other text.
    EXPECT_NE(
        xml.find("<testsuite name=\"C:\\p &amp; q\\x.dll\" tests=\"3\" failures=\"1\" skipped=\"1\" time=\"1.750\">"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase classname=\"kalvos-check\" name=\"words\" time=\"1.500\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<failure message=\"reply &lt;&quot;a&amp;b&quot;&gt; ? &#233;\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<skipped message=\"none\"/>"), std::string::npos);
}

TEST(RunPlan, QuoteTextShowsOddBytesAndCuts)
{
    struct Case {
        std::string text;
        std::size_t limit;
        const char* quoted;
    };
    // The limit counts the characters of the text, not of the escaped result. The dots appear just
    // when something was cut: abcdef at limit 3 is cut, abc is not. A quote becomes \x22 so that
    // it cannot be taken for the closing one, while a backslash stays as it is.
    const Case cases[] = {
        {"m 80", 60, "\"m 80\""},          {"", 60, "\"\""},
        {"a\"b\\c", 60, "\"a\\x22b\\c\""}, {"\x80\xFF", 60, "\"\\x80\\xFF\""},
        {"abcdef", 3, "\"abc...\""},       {"abc", 3, "\"abc\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteText(c.text, c.limit), c.quoted);
}

TEST(RunPlan, WordLinesCoverTheOddInputs)
{
    const std::vector<std::string> lines = WordLines();
    auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(""));
    EXPECT_TRUE(has("w1"));
    EXPECT_TRUE(has(std::string(259, 'x')));
    for (const char* number : {"2147483647", "-2147483648", "nan", "inf", "-0"})
        EXPECT_TRUE(has(number)) << number;
    std::size_t mostWords = 0;
    bool highBytes = false;
    for (const std::string& line : lines) {
        // Words are counted as spaces plus one, which holds for single spaces between words; an
        // empty line counts as one.
        mostWords = std::max<std::size_t>(mostWords, std::count(line.begin(), line.end(), ' ') + 1);
        // Looks for a line of 128 bytes from 0x80 to 0xFF. The casts are needed because char is
        // signed on this platform, and a negative value would never equal 0x80.
        highBytes = highBytes
                    || (line.size() == 128 && static_cast<unsigned char>(line.front()) == 0x80
                        && static_cast<unsigned char>(line.back()) == 0xFF);
        // The host reads at most 259 characters from its input box.
        EXPECT_LE(line.size(), 259u);
    }
    // An exact figure, so both a longer and a shorter maximum fail.
    EXPECT_EQ(mostWords, 50u);
    EXPECT_TRUE(highBytes);
}

TEST(RunPlan, ChildEndNamesTheFault)
{
    struct Case {
        unsigned long exitCode;
        const char* step;
        const char* errors;
        const char* description;
    };
    // Exit code 3 has two readings. With the runtime's terminate text in the error output it is an
    // escaped C++ exception, and the text is quoted with its line breaks turned into " | ";
    // without that text it is an abort. An empty step drops the "during" part. A code that is not
    // recognised, like 7, is given in decimal and in hex.
    const Case cases[] = {
        {0xC0000005UL, "command 2 \"s\"", "", "an access violation during command 2 \"s\""},
        {0xC00000FDUL, "", "", "a stack overflow"},
        {3, "the line \"w1\" (1 of 100)",
         "terminate called after throwing an instance of 'std::runtime_error'\r\n  what():  no\r\n",
         "a C++ exception escaped the plug-in during the line \"w1\" (1 of 100); it wrote: terminate called after "
         "throwing an instance of 'std::runtime_error' |   what():  no"},
        {7, "", "", "the test process ended with exit code 7 (0x00000007)"},
        {3, "command 1 \"x\"", "",
         "the test process was aborted (exit code 3, as abort() ends it) during command 1 \"x\""},
        {0xE06D7363UL, "KalvosH_Load", "", "a C++ exception (Visual C++) during KalvosH_Load"},
        // Every kind the host names, the checker names too.
        {0xC0000091UL, "command 1 \"x\"", "", "a floating-point overflow during command 1 \"x\""},
        {0xE04B5301UL, "", "", "a return over an overwritten stack"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeChildEnd(c.exitCode, c.step, c.errors), c.description);
}
