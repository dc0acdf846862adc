// The real orvane.dll from the program folder, called through its table.
#include "baselib/base_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Doubles as the child id given to CreateWindowExA and the id the writes look for, so kConsoleId +
// 1 names no control in the test window.
constexpr int kConsoleId = 22;

// GetTempPathA ends its result with a backslash, so callers append a bare name.
std::string TempFolder()
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

// Each test gets its own load of the library. When SetUp finds no table its fatal assertion skips
// the test body, but TearDown still runs and releases whatever was loaded.
class OrvaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // KALVOS_PROGRAM_DIR has to be a string literal, because it is joined to the file name at
        // compile time.
        LoadBaseLibrary(&base, KALVOS_PROGRAM_DIR "/orvane.dll", GetModuleHandleA(nullptr));
        ASSERT_NE(base.table, nullptr) << "orvane.dll gave no table";
    }
    void TearDown() override { FreeBaseLibrary(&base); }

    BaseLibrary base{};
};

TEST_F(OrvaneTest, TableHoldsTheSlotsTheCallersUse)
{
    EXPECT_NE(base.module, nullptr);
    // A null entry here would leave the matching Base wrapper with nothing to call.
    for (int slot :
         {kBaseSlotFileExists, kBaseSlotGetSpecialFolder, kBaseSlotPathFromCommandLine, kBaseSlotWriteEditText}) {
        EXPECT_NE(base.table[slot], nullptr) << "slot " << slot;
    }
}

TEST(OrvaneLibCopy, CopyInLibFolderGivesATable)
{
    BaseLibrary copy{};
    LoadBaseLibrary(&copy, KALVOS_PROGRAM_DIR "/lib/orvane.dll", GetModuleHandleA(nullptr));
    EXPECT_NE(copy.table, nullptr);
    FreeBaseLibrary(&copy);
}

TEST_F(OrvaneTest, FileExistsOnlyForRegularFiles)
{
    std::string folder = TempFolder() + "orvane_test_folder";
    std::string file = TempFolder() + "orvane_test_file.txt";
    CreateDirectoryA(folder.c_str(), nullptr);
    FILE* stream = std::fopen(file.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    std::fputs("x", stream);
    std::fclose(stream);

    // Besides the plain file, the cases cover a folder with and without its separator, a missing
    // file, an empty path and a name of 300 characters, which is past MAX_PATH (260).
    struct Case {
        std::string path;
        int expected;
    } cases[] = {
        {file, 1},
        {folder, 0},
        {folder + "\\", 0},
        {TempFolder() + "orvane_test_missing.txt", 0},
        {"", 0},
        {TempFolder() + std::string(300, 'a'), 0},
    };
    for (const Case& c : cases) {
        // Both sides are reduced to true or false, so any nonzero answer counts as "exists".
        EXPECT_EQ(BaseFileExists(&base, c.path.c_str(), 0) != 0, c.expected != 0) << c.path;
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(OrvaneTest, StartMenuFolderIsAnExistingFolderWithSeparator)
{
    // The 8 bytes past kBasePathSize are a guard: they are filled with 'G' and must still hold it
    // after the call, which shows that the library stays within the promised size.
    char buffer[kBasePathSize + 8];
    memset(buffer, 'G', sizeof buffer);
    ASSERT_NE(BaseGetSpecialFolder(&base, buffer, 11), 0);
    std::string folder = buffer;
    ASSERT_FALSE(folder.empty());
    // Strictly less, because the ending NUL needs a place within kBasePathSize too.
    EXPECT_LT(folder.size(), static_cast<size_t>(kBasePathSize));
    EXPECT_EQ(folder.back(), '\\') << folder;
    DWORD attributes = GetFileAttributesA(folder.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory test below would pass for a
    // missing path without this check.
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << folder;
    EXPECT_EQ(std::string(buffer + kBasePathSize, 8), std::string(8, 'G'));
}

TEST_F(OrvaneTest, PathFromCommandLineTakesFirstArgument)
{
    // A quoted path runs to its closing quote, so its spaces stay and " more" is dropped. Leading
    // blanks are skipped before an unquoted path. An argument of 300 characters does not fit and
    // gives an empty result, not a cut one.
    struct Case {
        std::string commandLine;
        std::string expected;
    } cases[] = {
        {"\"C:\\My Scripts\\run it.kvs\" more", "C:\\My Scripts\\run it.kvs"},
        {"  C:\\plain.dll", "C:\\plain.dll"},
        {"\"" + std::string(300, 'a') + "\"", ""},
    };
    for (const Case& c : cases) {
        char buffer[kBasePathSize + 8];
        memset(buffer, 'G', sizeof buffer);
        // Ends the string at once, so the buffer reads as empty if the call writes nothing;
        // otherwise the 'G' filling would be read as text.
        buffer[0] = '\0';
        BasePathFromCommandLine(&base, buffer, c.commandLine.c_str());
        EXPECT_EQ(std::string(buffer), c.expected) << c.commandLine;
        EXPECT_EQ(std::string(buffer + kBasePathSize, 8), std::string(8, 'G')) << c.commandLine;
    }
}

// A top-level window with a multi-line, read-only edit control as the console.
class EditTextTest : public OrvaneTest {
protected:
    // The library is loaded before the windows exist, and TearDown goes the other way round. The
    // owner window has no WS_VISIBLE, so nothing appears on the screen while the tests run.
    void SetUp() override
    {
        OrvaneTest::SetUp();
        window = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL
                            | ES_AUTOHSCROLL,
                        0, 0, 280, 150, window, reinterpret_cast<HMENU>(kConsoleId), GetModuleHandleA(nullptr),
                        nullptr);
        // Fetching the control by its id also proves that the id was attached to it.
        console = GetDlgItem(window, kConsoleId);
        ASSERT_NE(console, nullptr);
    }
    void TearDown() override
    {
        // Destroying the owner destroys its child edit control too, so console needs no call of
        // its own.
        if (window != nullptr)
            DestroyWindow(window);
        OrvaneTest::TearDown();
    }

    int Write(int mode, const char* text) { return BaseWriteEditText(&base, window, kConsoleId, mode, text); }
    // The buffer has one place more than the text for the NUL that GetWindowTextA writes, and is
    // then cut to the count copied. For "fresh\r\n" that is 8 places, cut to 7; an empty control
    // gives 1, cut to 0.
    std::string ConsoleText()
    {
        std::string text(GetWindowTextLengthA(console) + 1, '\0');
        text.resize(GetWindowTextA(console, text.data(), static_cast<int>(text.size())));
        return text;
    }

    HWND window = nullptr;
    HWND console = nullptr;
};

// The line break goes in front of an appended line, and only when the control already holds text.
// So "first" has no break after it, and appending "" to "fresh" leaves "fresh\r\n".
TEST_F(EditTextTest, ReplaceAndAppendAsLines)
{
    EXPECT_EQ(Write(kEditTextAppendLine, "first"), 1);
    EXPECT_EQ(ConsoleText(), "first");
    EXPECT_EQ(Write(kEditTextAppendLine, "second"), 1);
    EXPECT_EQ(ConsoleText(), "first\r\nsecond");
    EXPECT_EQ(Write(kEditTextReplace, "fresh"), 1);
    EXPECT_EQ(ConsoleText(), "fresh");
    EXPECT_EQ(Write(kEditTextAppendLine, ""), 1);
    EXPECT_EQ(ConsoleText(), "fresh\r\n");
    EXPECT_EQ(Write(kEditTextReplace, ""), 1);
    EXPECT_EQ(ConsoleText(), "");
}

TEST_F(EditTextTest, LoneLineEndsAreShownAsLineEnds)
{
    // The conversion itself is tested natively; here it reaches the control.
    EXPECT_EQ(Write(kEditTextReplace, "a\rb\nc"), 1);
    EXPECT_EQ(ConsoleText(), "a\r\nb\r\nc");
    Write(kEditTextReplace, "");
    Write(kEditTextAppendLine, "x=1\ny=2");
    EXPECT_EQ(ConsoleText(), "x=1\r\ny=2");
    // The edit control breaks lines at "\r\n", so a count of 2 shows that the converted break
    // works as one and is not just stored.
    EXPECT_EQ(SendMessageA(console, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(EditTextTest, AppendScrollsToTheNewLine)
{
    for (int i = 0; i < 100; ++i)
        Write(kEditTextAppendLine, ("line " + std::to_string(i)).c_str());
    // The control is 150 pixels high and shows only a few of the 100 lines. If ten fit, the first
    // visible index is 90 when the last line is in view, and 0 if nothing scrolled.
    EXPECT_GT(SendMessageA(console, EM_GETFIRSTVISIBLELINE, 0, 0), 50);
}

TEST_F(EditTextTest, AppendKeepsTextBeyondTheDefaultLimit)
{
    std::string line(99, 'x');
    for (int i = 0; i < 500; ++i)
        Write(kEditTextAppendLine, line.c_str());
    // 500 lines of 99 characters and 499 breaks of 2 make 50498, well over the 32767 characters an
    // edit control takes by default. The first line has no break before it, hence 499.
    EXPECT_EQ(GetWindowTextLengthA(console), 500 * 99 + 499 * 2);
}

// Each refused write returns 0: an id without a control, no window, null text and an unknown mode.
// The text set at the start must survive all four.
TEST_F(EditTextTest, WritesNothingWithoutControlOrText)
{
    Write(kEditTextReplace, "kept");
    EXPECT_EQ(BaseWriteEditText(&base, window, kConsoleId + 1, kEditTextAppendLine, "lost"), 0);
    EXPECT_EQ(BaseWriteEditText(&base, nullptr, kConsoleId, kEditTextAppendLine, "lost"), 0);
    EXPECT_EQ(Write(kEditTextAppendLine, nullptr), 0);
    EXPECT_EQ(Write(7, "lost"), 0);
    EXPECT_EQ(ConsoleText(), "kept");
}

TEST(BaseLibraryLoad, MissingLibraryGivesNoModuleAndNoTable)
{
    BaseLibrary base{};
    LoadBaseLibrary(&base, "orvane_not_here.dll", GetModuleHandleA(nullptr));
    EXPECT_EQ(base.module, nullptr);
    EXPECT_EQ(base.table, nullptr);
    // Freeing must also cope with a base that never got a module.
    FreeBaseLibrary(&base);
}

// version.dll is a system library that loads but lacks the entry that hands out the table. The
// module is kept so that FreeBaseLibrary can release it, and the wrappers must answer with 0, null
// or an empty buffer instead of calling through a null table.
TEST(BaseLibraryLoad, LibraryWithoutEntryKeepsModuleWithoutTable)
{
    BaseLibrary base{};
    LoadBaseLibrary(&base, "version.dll", GetModuleHandleA(nullptr));
    EXPECT_NE(base.module, nullptr);
    EXPECT_EQ(base.table, nullptr);

    char buffer[kBasePathSize] = "";
    // Names a file a Windows system normally holds, so the 0 comes from the missing table and not
    // from a missing file.
    EXPECT_EQ(BaseFileExists(&base, "C:\\windows\\system32\\version.dll", 0), 0);
    EXPECT_EQ(BaseGetSpecialFolder(&base, buffer, 11), 0);
    BasePathFromCommandLine(&base, buffer, "a.kvs");
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(BaseWriteEditText(&base, nullptr, kConsoleId, kEditTextAppendLine, "x"), 0);
    EXPECT_EQ(BaseGetBaseData(&base), nullptr);

    FreeBaseLibrary(&base);
    EXPECT_EQ(base.module, nullptr);
}

}  // namespace
