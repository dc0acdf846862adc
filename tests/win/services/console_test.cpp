// The text console as plug-ins write to it.
#include <gtest/gtest.h>

#include <string>

#include "host/resources/resource.h"
#include "host/base/base_link.h"
#include "tests/win/services/service_session.h"

using ServiceConsole = ServiceSession;

TEST_F(ServiceConsole, FormattedTextReachesTheConsole)
{
    ASSERT_NE(HostBaseLibrary()->table, nullptr) << "orvane.dll beside the tests";
    EXPECT_NE(host.WriteConsoleFormatted(1, "x=%d", 5), 0);
    EXPECT_NE(ControlText(IDC_CONSOLE).find("x=5"), std::string::npos) << ControlText(IDC_CONSOLE);
}

TEST_F(ServiceConsole, LongFormattedTextIsCutAt259Characters)
{
    ASSERT_NE(HostBaseLibrary()->table, nullptr);
    // The 300 letters pass the limit on their own, so neither the separator nor "tail" may show;
    // exactly 259 letters must remain.
    std::string longWord(300, 'a');
    host.WriteConsoleFormatted(0, "%s|%s", longWord.c_str(), "tail");
    std::string shown = ControlText(IDC_CONSOLE);
    // Line breaks are dropped before comparing, so a break placed around the text does not count
    // towards the 259.
    std::string letters;
    for (char c : shown)
        if (c != '\r' && c != '\n')
            letters += c;
    EXPECT_EQ(letters, std::string(259, 'a'));
}

TEST_F(ServiceConsole, WriteConsoleWithoutBaseLibraryWritesNothing)
{
    // The library record is shared by the whole process, so it is copied first and put back before
    // the control is read; later tests would otherwise run without a table.
    BaseLibrary saved = *HostBaseLibrary();
    HostBaseLibrary()->table = nullptr;
    EXPECT_EQ(host.WriteConsoleText(1, "lost"), 0);
    EXPECT_EQ(host.WriteConsoleFormatted(1, "%s", "lost"), 0);
    *HostBaseLibrary() = saved;
    EXPECT_EQ(ControlText(IDC_CONSOLE).find("lost"), std::string::npos);
}

TEST_F(ServiceConsole, ConsoleControlIsControl22OfTheMainWindow)
{
    EXPECT_EQ(host.GetConsoleControl(), GetDlgItem(mainWindow, IDC_CONSOLE));
    EXPECT_NE(host.GetConsoleControl(), nullptr);
}

// Another base library's writer: each write reaches it at once, whatever its
// mode, and its result goes back to the plug-in unchanged; nothing is held
// for later or joined with other lines.
TEST_F(ServiceConsole, AnotherBaseLibrarysWriterGetsEachWriteAtOnce)
{
    EXPECT_TRUE(HostBaseLibrary()->ours) << "our orvane.dll names itself";
    FolderForThisTest("console-");  // its log records the writer's calls
    BaseLibrary other = {};
    LoadBaseLibrary(&other, FixturePath("orvane-writer\\orvane.dll").c_str(), GetModuleHandleA(nullptr));
    ASSERT_NE(other.table, nullptr);
    EXPECT_FALSE(other.ours);
    const BaseLibrary saved = *HostBaseLibrary();
    *HostBaseLibrary() = other;
    // Gathers the log's writer calls in order, ignoring other entries. A last line without its
    // newline is not counted.
    auto writes = [] {
        const std::string log = FixtureLog();
        std::string lines;
        for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = log.substr(at, end - at);
            if (line.rfind("WriteEditText", 0) == 0)
                lines += line + "\n";
        }
        return lines;
    };
    // The expected results are 1000 plus the text's length, 5 for "first" and 3 for "x=5" and
    // "new", so a result made up by the host would stand out.
    EXPECT_EQ(host.WriteConsoleText(1, "first"), 1005);
    EXPECT_EQ(writes(), "WriteEditText 22 1 [first]\n");
    EXPECT_EQ(host.WriteConsoleFormatted(1, "x=%d", 5), 1003);
    EXPECT_EQ(host.WriteConsoleText(0, "new"), 1003);
    // Handling the pending messages gives a delayed or repeated write the chance to reach the log
    // before it is compared again.
    PumpMessages();
    EXPECT_EQ(writes(), "WriteEditText 22 1 [first]\nWriteEditText 22 1 [x=5]\nWriteEditText 22 0 [new]\n");
    *HostBaseLibrary() = saved;
    // Freed only after the saved record is back, so the host never holds a table from an unloaded
    // library.
    FreeBaseLibrary(&other);
}
