#include "host/plugin/shadow_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* original;
    unsigned number;
    const char* copy;  // "" when the file is loaded as it is
};

TEST(ShadowName, ACopyKeepsTheNameAndTheExtensionAsWritten)
{
    const NameCase cases[] = {
        {"debug.dll", 1, "debug.kalvos-1.dll"},
        {"Pravix.DLL", 12, "Pravix.kalvos-12.DLL"},
        {"my.plug.in.dll", 3, "my.plug.in.kalvos-3.dll"},
        {"a.dll", 1000, "a.kalvos-1000.dll"},
        {"notes.txt", 1, ""},
        {"nodll", 1, ""},
        {".dll", 1, ""},
        {"debug.dll", 0, ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ShadowCopyName(c.original, c.number), c.copy) << c.original << " " << c.number;
}

struct CopyCase {
    const char* file;
    const char* original;
    bool isCopy;
    const char* originalOfCopy;
};

TEST(ShadowName, OnlyOurOwnNamesCountAsCopies)
{
    const CopyCase cases[] = {
        {"debug.kalvos-1.dll", "debug.dll", true, "debug.dll"},
        {"DEBUG.KALVOS-27.DLL", "debug.dll", true, "DEBUG.DLL"},
        {"debug.kalvos-1.dll", "debugger.dll", false, "debug.dll"},
        {"debugger.kalvos-1.dll", "debug.dll", false, "debugger.dll"},
        {"debug.kalvos-.dll", "debug.dll", false, ""},
        {"debug.kalvos-01.dll", "debug.dll", false, ""},
        {"debug.kalvos-1a.dll", "debug.dll", false, ""},
        {"debug.kalvos-1.dll.bak", "debug.dll", false, ""},
        {"debug.dll", "debug.dll", false, ""},
        {".kalvos-1.dll", ".dll", false, ""},
        {"my.plug.kalvos-2.dll", "my.plug.dll", true, "my.plug.dll"},
    };
    for (const CopyCase& c : cases) {
        EXPECT_EQ(IsShadowCopyName(c.file, c.original), c.isCopy) << c.file << " of " << c.original;
        EXPECT_EQ(OriginalOfShadowCopy(c.file), c.originalOfCopy) << c.file;
    }
}

TEST(ShadowName, ThePatternFindsEveryNumber)
{
    EXPECT_EQ(ShadowCopyPattern("debug.dll"), "debug.kalvos-*.dll");
    EXPECT_EQ(ShadowCopyPattern("Pravix.DLL"), "Pravix.kalvos-*.DLL");
    EXPECT_EQ(ShadowCopyPattern("notes.txt"), "");
}

}  // namespace
