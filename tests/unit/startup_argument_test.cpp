/*
 * Checks whether a raw command line names a file, where null, blanks and empty quotes count as
 * none.
 */
#include "host/shell/startup_argument.h"

#include <gtest/gtest.h>

namespace {

struct ArgumentCase {
    const char* commandLine;
    bool namesFile;
};

TEST(StartupArgument, QuotesAloneNameNoFile)
{
    // An empty pair of quotes followed by a space names nothing whatever comes later, but text
    // joined to the quotes, as in ""a, does.
    const ArgumentCase cases[] = {
        {nullptr, false},       {"", false},          {"  \t ", false},    {"\"\"", false},
        {" \"\" ", false},      {"\"\" more", false}, {"\"\"\"\"", false}, {"a.kvs", true},
        {" \"a b.kvs\"", true}, {"\"\"a", true},      {"\"\\\"\"", true},
    };
    for (const ArgumentCase& c : cases)
        EXPECT_EQ(CommandLineNamesFile(c.commandLine), c.namesFile) << (c.commandLine ? c.commandLine : "(null)");
}

}  // namespace
