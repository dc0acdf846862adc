// Error boxes of the real program keep the specified text as their first line
// and give the detail after a blank line: the path, the name found, the line
// found, the script's encoding, a NUL byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"

namespace {

using namespace std::string_literals;

constexpr int kReloadCommand = 3101;
const std::string kBreak = "Kalvos Script Commands\r\n";
// Parts from the right break line only at "Commandos" and is 72 characters long; the box is
// expected to quote the first 60, ending in "sixty cha".
const std::string kLongLine = "Kalvos Script Commandos and a line far longer than sixty characters, cut";

struct DetailCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name in the program folder, bytes
    std::string arguments;                                   // "@" stands for the program folder
    // The test deletes files[0], so a case that sets this must list its script first.
    bool reloadWithoutScript;                                // the script is deleted, then File > Reload
    const char* caption;
    // May hold "@" for the folder with its final backslash and one "#" for the current folder
    // without it.
    std::string text;  // the box's text up to its end, or up to a cause that may follow
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of the raw bytes of the struct.
void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.name; }

std::string Expand(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

std::string FolderWithoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

// Must stay above detailCases, as must kBreak and kLongLine: these strings are built at start-up
// in the order of their definitions, and the table copies them.
const std::string kLookedFor =
    "Looked for in the folder of Kalvos.exe, the current folder (#), the system folders and the folders of PATH, "
    "then beside the script (@).";

const DetailCase detailCases[] = {
    {"open_failed",
     {{"s.kvs", "fx_current.dll\r\n" + kBreak}},
     "\"@s.kvs\"",
     true,
     "Kalvos Error",
     "The script file failed to be opened.\r\n\r\nFile: @s.kvs"},
    {"no_extension",
     {{"s.kvs", "fx_current\r\n" + kBreak}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script omits the file extension.\r\n\r\nName found: \"fx_current\""},
    {"wrong_extension",
     {{"s.kvs", "fx_current.exe\r\n" + kBreak}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script has the wrong file extension.\r\n\r\nName found: \"fx_current.exe\""},
    {"script_dll_failed",
     {{"s.kvs", "no_such.dll\r\n" + kBreak}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: no_such.dll\r\n" + kLookedFor},
    {"script_dll_with_folder",
     {{"s.kvs", "C:\\no such folder\\x.dll\r\n" + kBreak}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: C:\\no such folder\\x.dll"},
    {"dll_failed",
     {{"bad.dll", "not a library"}},
     "\"@bad.dll\"",
     false,
     "Kalvos Error",
     "The DLL file failed to be loaded.\r\n\r\nDLL as written: @bad.dll"},
    {"break_line",
     {{"s.kvs", "fx_current.dll\r\n" + kLongLine + "\r\nquiet\r\n"}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The break line in the script is wrong.\r\n\r\nExpected: \"Kalvos Script Commands\"\r\nFound: \""
         + kLongLine.substr(0, 60) + "\""},
    {"utf8_mark",
     {{"s.kvs", "\xEF\xBB\xBF"
                "fx_current.dll\r\n"
                    + kBreak}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: \xEF\xBB\xBF"
     "fx_current.dll\r\n"
         + kLookedFor
         + "\r\nThe file \xEF\xBB\xBF"
           "fx_current.dll was not found."
         + "\r\nThe script starts with a UTF-8 byte-order mark. Save it as ANSI text, without the mark."},
    {"utf16",
     {{"s.kvs", "\xFF\xFE"
                "f\0x\0.\0d\0l\0l\0\r\0\n\0"s}},
     "\"@s.kvs\"",
     false,
     "Kalvos Error",
     "The DLL specified in the script omits the file extension.\r\n\r\nName found: \"\xFF\xFE"
     "f\"\r\n"
     "The script is UTF-16 text. Save it as ANSI text."},
    {"nul_byte",
     {{"s.kvs", "fx_current.dll\r\n" + kBreak + "quiet\r\nre\0ply x\r\nquiet\r\n"s}},
     "\"@s.kvs\"",
     false,
     "Kalvos Warning",
     "The script ended early.\r\n\r\nA NUL byte in line 4 ends the script there."},
};

class ErrorDetail : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ErrorDetail, FirstLineThenTheDetail)
{
    const DetailCase& c = GetParam();
    std::string folder = CopyProgramFolder(("detail-" + std::string(c.name)).c_str(), {"intro.kvs"});
    // Present in each case's folder, so that the box comes from what the case gets wrong. In
    // utf8_mark the file is there, but the mark has become part of the name looked for.
    CopyFileA(FixturePath("fx_current.dll").c_str(), (folder + "fx_current.dll").c_str(), FALSE);
    for (const auto& [name, bytes] : c.files)
        WriteFileBytes(folder + name, bytes);
    KalvosProcess kalvos = StartKalvos(folder, Expand(c.arguments, folder));
    // The script has to load well first; only then is it removed, so that the reload is what
    // fails. The command is posted, not sent, because a sent message would hold the test until the
    // box was closed, and the test itself must close it.
    if (c.reloadWithoutScript) {
        ASSERT_NE(WaitForMainWindow(kalvos), nullptr);
        DeleteFileA((folder + c.files[0].first).c_str());
        PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
    }
    HWND box = WaitForBox(kalvos);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), c.caption);
    std::string expected = Expand(c.text, folder);
    const std::size_t current = expected.find('#');
    if (current != std::string::npos)
        expected.replace(current, 1, FolderWithoutSeparator(folder));
    const std::string shown = BoxText(box);
    // Only the beginning is compared, as a system-dependent cause may follow. A box text shorter
    // than expected still fails, because substr then returns all of it.
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown;
    PressButton(box, IDOK);
    // An error at start-up must leave a usable main window once the box is answered, and the
    // program must still close with code 0.
    kalvos.mainWindow = WaitForMainWindow(kalvos);
    ASSERT_NE(kalvos.mainWindow, nullptr);
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(E2E, ErrorDetail, ::testing::ValuesIn(detailCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
