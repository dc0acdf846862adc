// Scripts run by the real host against real fixture DLLs: the error boxes and
// what stays loaded after them, how lines reach the plug-in, the title, and
// the pause box that can stop a running script.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/base/text_helpers.h"
#include "host/shell/main_window.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/status_recorder.h"

namespace {

using Texts = std::vector<std::string>;

// The match is exact as to case, but spaces after the text are accepted; the cases below check
// both.
const std::string kBreakLine = "Kalvos Script Commands";
// The host's own text, expected where the plug-in arms the box without giving one.
const std::string kPauseText =
    "Need this box again?\r\n\"No\" lets scripting go on without box and \"Cancel\" stops it.";
const std::string kNoDll = "No DLL is loaded.";

// The file name of the loaded plug-in in lower case (the loader keeps the
// letter case it was given), or "none".
std::string LoadedPlugin()
{
    if (!IsPluginLoaded())
        return "none";
    char path[MAX_PATH] = "";
    // The user's file, not the copy that the loader mapped for it.
    lstrcpynA(path, SessionPluginPath(), MAX_PATH);
    // Lets a library opened as fx_current.DLL compare equal to fx_current.dll.
    CharLowerA(path);
    return FileNamePart(path);
}

// The lines the fixture logs for commands sent one after the other.
std::string CommandLog(const Texts& commands)
{
    // Builds the text from words split at single spaces: "a b" becomes "Command 2 [a] [b]". Two
    // spaces in a row would give an empty word between them, so expected commands are written with
    // single spaces even where the script has more.
    std::string log;
    for (const std::string& command : commands) {
        Texts words;
        size_t start = 0;
        // The bound includes the size, so an empty command still yields one empty word. For "a b"
        // the start goes 0, 2, 4 and the loop ends, since 4 is past the size of 3.
        while (start <= command.size()) {
            size_t end = command.find(' ', start);
            if (end == std::string::npos)
                end = command.size();
            words.push_back(command.substr(start, end - start));
            start = end + 1;
        }
        log += "Command " + std::to_string(words.size());
        for (const std::string& word : words)
            log += " [" + word + "]";
        log += "\n";
    }
    return log;
}

std::string ScriptOf(const std::string& library, const Texts& commands)
{
    std::string script = library + "\r\n" + kBreakLine + "\r\n";
    for (const std::string& command : commands)
        script += command + "\r\n";
    return script;
}

// Starts the host on a path that does not exist, so no plug-in is loaded when a test begins. A
// test then writes a script into its own folder, opens it as the current file, and compares the
// boxes, status texts and fixture log left behind. The aliases below give this one fixture several
// suite names, which groups the tests by subject without repeating the set-up.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the process, so a reply set earlier would outlast its test;
        // null removes the variable.
        SetEnvironmentVariableA("KALVOS_FIXTURE_LOAD_REPLY", nullptr);
        folder = FolderForThisTest("script-");
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override { CloseTestHost(); }

    // Returns the full path, so that the call can stand as the argument of OpenAsCurrentFile.
    std::string WriteScript(const char* name, const std::string& content)
    {
        WriteFileBytes(folder + name, content);
        return folder + name;
    }

    std::string folder;
};

using ScriptErrors = ScriptTest;

// One faulty file, the exact box it must raise and the state it must leave. The last two fields
// together tell how far the host got: an empty log means the old plug-in was not even asked to
// unload.
struct ErrorCase {
    const char* what;
    const char* fileName;     // "" for no current file at all
    std::string content;      // not written when fileName is missing.kvs
    std::string box;          // first line, blank line, detail
    const char* loadedAfter;  // fx_current.dll was loaded before
    const char* log;          // what the plug-ins saw after the load of fx_current
};

// A file that claims more bytes than the script buffer can count.
void WriteHugeSparseFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A failure here returns from this helper and not from the test that called it.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Setting the end of file at this position gives a length of 2147483647 bytes without writing
    // any content.
    SetFilePointer(file, INT_MAX, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
}

// The stage at which an error is found decides what stays loaded. Faults in the file or in the
// library's name come before the unload, so fx_current.dll stays. A library that cannot be loaded
// is noticed after the unload, so none is left. A wrong break line is noticed once the new library
// is in, so fx_older.dll stays.
TEST_F(ScriptErrors, EachErrorShowsItsBoxAndLeavesTheStatedPlugin)
{
    const std::string older = FixturePath("fx_older.dll");
    // A leading space makes a line a comment. That is why " fx_older.dll" names no library, and
    // why the indented break line is passed over and "quiet" is reported as the line found. The
    // extension is sought in the file name alone: the dot in "Z:\some.folder\Pravix" does not
    // count.
    const ErrorCase cases[] = {
        {"not a library", "not_a_library.dll", "just text",
         "The DLL file failed to be loaded.\r\n\r\nDLL as written: " + folder
             + "not_a_library.dll\r\nIt is not a DLL, or the file is truncated.",
         "none", "Unload\n"},
        {"unreadable", "missing.kvs", "", "The script file failed to be opened.\r\n\r\nFile: " + folder + "missing.kvs",
         "fx_current.dll", ""},
        {"nothing chosen", "", "", "The script file failed to be opened.", "fx_current.dll", ""},
        {"too large", "huge.kvs", "", "The memory allocation to read the script failed.", "fx_current.dll", ""},
        {"empty", "empty.kvs", "", "The script file has no line to run.\r\n\r\nFile: " + folder + "empty.kvs",
         "fx_current.dll", ""},
        {"breaks and comments only", "comments.kvs", "\r\n\n fx_older.dll\r\n \n\r",
         "The script file has no line to run.\r\n\r\nFile: " + folder + "comments.kvs", "fx_current.dll", ""},
        {"no extension", "bare.kvs", "Pravix\r\n" + kBreakLine + "\r\nquiet\r\n",
         "The DLL specified in the script omits the file extension.\r\n\r\nName found: \"Pravix\"", "fx_current.dll",
         ""},
        {"dot only in the folder", "folder.kvs", "Z:\\some.folder\\Pravix\r\n",
         "The DLL specified in the script omits the file extension.\r\n\r\nName found: \"Z:\\some.folder\\Pravix\"",
         "fx_current.dll", ""},
        {"wrong extension", "wrong.kvs", "Pravix.dl_\r\n",
         "The DLL specified in the script has the wrong file extension.\r\n\r\nName found: \"Pravix.dl_\"",
         "fx_current.dll", ""},
        {"library missing", "gone.kvs", "Z:\\no\\such\\library.dll\r\n",
         "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: Z:\\no\\such\\library.dll\r\nThe "
         "file "
         "Z:\\no\\such\\library.dll was not found.",
         "none", "Unload\n"},
        {"byte-order mark", "bom.kvs", "\xEF\xBB\xBF" + older + "\r\n",
         "The DLL specified in the script failed to be loaded.\r\n\r\nDLL as written: \xEF\xBB\xBF" + older
             + "\r\nThe file \xEF\xBB\xBF" + older
             + " was not found.\r\nThe script starts with a UTF-8 byte-order mark. Save it as ANSI text, without the "
               "mark.",
         "none", "Unload\n"},
        {"break line in lower case", "lower.kvs", older + "\r\nkalvos script commands\r\nquiet\r\n",
         "The break line in the script is wrong.\r\n\r\nExpected: \"Kalvos Script Commands\"\r\nFound: \"kalvos script "
         "commands\"",
         "fx_older.dll", "Unload\nGroup\nStart 0\n"},
        {"break line commented out", "commented.kvs", older + "\r\n " + kBreakLine + "\r\nquiet\r\n",
         "The break line in the script is wrong.\r\n\r\nExpected: \"Kalvos Script Commands\"\r\nFound: \"quiet\"",
         "fx_older.dll", "Unload\nGroup\nStart 0\n"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoxAnswerer boxes({IDOK});
        // Some cases leave fx_current.dll loaded and others fx_older.dll or nothing; unloading
        // first gives the next case the same start.
        UnloadPlugin();
        OpenAsCurrentFile(FixturePath("fx_current.dll"));
        ASSERT_EQ(LoadedPlugin(), "fx_current.dll");
        // Comes after the load of fx_current.dll, so the expected log holds just what the faulty
        // file caused.
        UseFixtureLog(folder + "log.txt");

        const std::string path = folder + c.fileName;
        // The missing file is deliberately not written, since its absence is the case under test.
        if (std::string(c.fileName) == "huge.kvs")
            WriteHugeSparseFile(path);
        else if (std::string(c.fileName) != "missing.kvs" && c.fileName[0] != '\0')
            WriteFileBytes(path, c.content);
        // An empty name cannot go through OpenAsCurrentFile as a path, because it would become the
        // folder itself; the current file is cleared and reloaded instead.
        if (c.fileName[0] == '\0') {
            SetCurrentFile("", "");
            ReloadCurrentFile();
        } else {
            OpenAsCurrentFile(path);
        }

        // Stops the test on a wrong count, because the lines below index the first box.
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        EXPECT_EQ(boxes.Seen()[0].caption, "Kalvos Error");
        EXPECT_EQ(boxes.Seen()[0].text, c.box);
        EXPECT_EQ(LoadedPlugin(), c.loadedAfter);
        EXPECT_EQ(FixtureLog(), c.log);
        if (std::string(c.loadedAfter) == "none") {
            EXPECT_EQ(WindowTitle(), "Kalvos");
            EXPECT_EQ(StatusText(), kNoDll);
        }
        if (std::string(c.loadedAfter) == "fx_older.dll") {
            EXPECT_EQ(WindowTitle(), "Kalvos - Script=" + path) << "the title keeps naming the script";
        }
        // Removes the file within its own case, so that its claimed length of about 2 GB does not
        // stay on the disk for the remaining ones.
        if (std::string(c.fileName) == "huge.kvs")
            DeleteFileA(path.c_str());
    }
}

using ScriptLines = ScriptTest;

// The content is kept as a std::string because some cases hold NUL bytes, at which a plain C
// string would end.
struct LinesCase {
    const char* what;
    std::string content;  // $ stands for the fixture's path
    Texts sent;           // the command lines the fixture received, as words joined by one space
};

std::string WithLibrary(const std::string& content, const std::string& library)
{
    std::string script;
    // Goes by the string's length and so carries NUL bytes over unchanged. Every $ is replaced, so
    // a case cannot use that character for anything else.
    for (char c : content) {
        if (c == '$')
            script += library;
        else
            script += c;
    }
    return script;
}

TEST_F(ScriptLines, TheFixtureReceivesExactlyTheCommandLines)
{
    // The sent lists hold what arrives after the host has cut and split a line. "a  b   " arrives
    // as two words and is listed as "a b", while a tab does not split, so "a\tb c" is two words,
    // the first with the tab inside. For "sec", NUL, "ond" the fixture gets "sec", and "third" is
    // never sent.
    const LinesCase cases[] = {
        {"library line alone", "$\r\n", {}},
        {"library and break line only", "$\r\nKalvos Script Commands", {}},
        {"break line with trailing spaces", "$\r\nKalvos Script Commands   \r\nquiet\r\n", {"quiet"}},
        {"mixed line breaks, last line without one",
         "$\rKalvos Script Commands\nfirst\r\nsecond\rthird\n\r\n\rfourth",
         {"first", "second", "third", "fourth"}},
        {"comments and blank lines anywhere",
         " leading comment\r\n$\r\n comment\r\nKalvos Script Commands\r\n\r\n\r\n one\r\nkept\r\n\n\n  two\r\nlast\r\n",
         {"kept", "last"}},
        {"trailing spaces cut, inner runs split words",
         "$\r\nKalvos Script Commands\r\nword   \r\na  b   \r\nreply   r\r\n",
         {"word", "a b", "reply r"}},
        {"tabs belong to words", "$\r\nKalvos Script Commands\r\n\tquiet\r\na\tb c\r\n", {"\tquiet", "a\tb c"}},
        {"a NUL ends the script",
         std::string("$\r\nKalvos Script Commands\r\nfirst\r\nsec") + '\0' + "ond\r\nthird\r\n",
         {"first", "sec"}},
        {"NULs after the last line", std::string("$\r\nKalvos Script Commands\r\nfirst\r\n") + '\0' + '\0',
         {"first"}},
        {"blanks and a comment after a NUL",
         std::string("$\r\nKalvos Script Commands\r\nfirst") + '\0' + "  \r\n\r\n comment\r\n",
         {"first"}},
    };
    // Both spellings name the same file on Windows; the second checks that the extension is
    // accepted in capitals.
    const std::vector<std::string> libraries = {FixturePath("fx_current.dll"), FixturePath("fx_current.DLL")};
    // Lives outside both loops, so it gathers the boxes of all runs. One case warns, and it runs
    // once per library, hence the count expected at the end.
    BoxAnswerer boxes;
    for (const std::string& library : libraries) {
        for (const LinesCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " with " + library);
            UnloadPlugin();
            UseFixtureLog(folder + "log.txt");
            OpenAsCurrentFile(WriteScript("lines.kvs", WithLibrary(c.content, library)));
            EXPECT_EQ(LoadedPlugin(), "fx_current.dll");
            // Comparing the whole log also catches a comment, blank line or break line that was
            // wrongly sent as a command.
            EXPECT_EQ(FixtureLog(), "Load 0\n" + CommandLog(c.sent));
        }
    }
    // Only the NUL before a line says, once its lines have run, that the
    // script ended early; a NUL with nothing to read after it loses nothing.
    ASSERT_EQ(boxes.Seen().size(), libraries.size()) << DescribeBoxes(boxes.Seen());
    for (const SeenBox& box : boxes.Seen()) {
        EXPECT_EQ(box.caption, "Kalvos Warning");
        EXPECT_EQ(box.text, "The script ended early.\r\n\r\nA NUL byte in line 4 ends the script there.");
    }
}

TEST_F(ScriptLines, TitleNamesTheScriptAndThePluginTitle)
{
    // Set to zero here and again at the end, so that the test neither depends on a value left by
    // an earlier one nor leaves one behind.
    CurrentPluginBlock()->reserved1 = 0;
    const struct {
        const char* fixture;
        const char* titleStart;
    } cases[] = {
        {"fx_current.dll", "Kalvos - Script="},
        {"fx_title.dll", "Kalvos - Fixture Title - Script="},
    };
    BoxAnswerer boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Both rows use the same script name, so the titles differ only in the part that comes
        // from the plug-in.
        const std::string script = WriteScript("titled.kvs", ScriptOf(FixturePath(c.fixture), {"quiet"}));
        OpenAsCurrentFile(script);
        EXPECT_EQ(WindowTitle(), c.titleStart + script);
    }
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
    CurrentPluginBlock()->reserved1 = 0;
}

TEST_F(ScriptLines, PluginWithoutCommandEntryEndsTheScriptSayingWhy)
{
    BoxAnswerer boxes;
    // Must exist before the script is opened, or the texts of the load would be missed.
    StatusRecorder status;
    OpenAsCurrentFile(WriteScript("no_command.kvs", ScriptOf(FixturePath("fx_no_command.dll"), {"reply x", "quiet"})));
    EXPECT_EQ(LoadedPlugin(), "fx_no_command.dll");
    EXPECT_EQ(FixtureLog(), "Load 0\n");
    // The script has two command lines but the dropped-line text appears once: the first drop ends
    // the script, and "quiet" is not tried.
    EXPECT_EQ(status.Texts(), (Texts{"A DLL is loaded.", "The Load handler is called.",
                                     "The line is dropped: the DLL exports no KalvosH_Command."}));
    // A dropped line is not counted as a command.
    EXPECT_EQ(CommandNumber(), 0);
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
}

using ScriptPauseBox = ScriptTest;

// The answers are given to the boxes in order, so a row needs as many answers as it lists boxes.
struct PauseCase {
    const char* what;
    Texts commands;
    std::vector<int> answers;
    std::vector<SeenBox> boxes;  // a null caption: the platform's default, not checked
    // Counts from the first command and includes both the arming one and the one whose box was
    // cancelled: in the Cancel case "pause", "quiet" and "reply one" give 3 of 5. It must not
    // exceed the number of commands, since it marks the end of a range over them.
    size_t sent;                 // how many of the commands reached the plug-in
};

TEST_F(ScriptPauseBox, MatchRuleCaptionTextAndAnswers)
{
    // The words after "pause" are the match, the caption and the text; "-" gives a null and '' an
    // empty string. An empty match stops at any reply that is not empty, a null match after every
    // command, and other text wherever it occurs in the reply: "ready" stops at "not_ready!" but
    // not at "Ready". Without a caption the reply takes its place, and without a text the host's
    // explanation does.
    const PauseCase cases[] = {
        {"empty match: only non-empty replies, Yes keeps it armed",
         {"pause '' - -", "reply one", "quiet", "empty", "reply two"},
         {IDYES, IDYES},
         {{"one", kPauseText, IDYES}, {"two", kPauseText, IDYES}},
         5},
        {"No disarms and the script goes on",
         {"pause '' - -", "reply one", "reply two", "reply three"},
         {IDNO},
         {{"one", kPauseText, IDNO}},
         4},
        {"Cancel ends the script",
         {"pause '' - -", "quiet", "reply one", "reply two", "quiet"},
         {IDCANCEL},
         {{"one", kPauseText, IDCANCEL}},
         3},
        {"null match: after every command, the arming one too",
         {"pause - Halt Stop?", "quiet", "empty", "reply x"},
         {IDYES, IDYES, IDYES, IDNO},
         {{"Halt", "Stop?", IDYES}, {"Halt", "Stop?", IDYES}, {"Halt", "Stop?", IDYES}, {"Halt", "Stop?", IDNO}},
         4},
        {"null match without caption or reply",
         {"pause - - -", "reply r"},
         {IDYES, IDNO},
         {{"", kPauseText, IDYES}, {"r", kPauseText, IDNO}},
         2},
        {"match is case-sensitive",
         {"pause ready Halt Continue?", "reply Ready", "reply not_ready!", "reply ready", "reply after"},
         {IDYES, IDCANCEL},
         {{"Halt", "Continue?", IDYES}, {"Halt", "Continue?", IDCANCEL}},
         4},
        {"armed text with the reply as caption",
         {"pause '' - Go?", "reply x", "unpause", "reply y"},
         {IDYES},
         {{"x", "Go?", IDYES}},
         4},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        UnloadPlugin();
        UseFixtureLog(folder + "log.txt");
        BoxAnswerer boxes(c.answers);
        OpenAsCurrentFile(WriteScript("pause.kvs", ScriptOf(FixturePath("fx_current.dll"), c.commands)));
        // The loop below indexes both lists by one counter, so unequal counts must end the test
        // here.
        ASSERT_EQ(boxes.Seen().size(), c.boxes.size()) << DescribeBoxes(boxes.Seen());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            if (!c.boxes[i].caption.empty()) {
                EXPECT_EQ(boxes.Seen()[i].caption, c.boxes[i].caption) << i;
            }
            EXPECT_EQ(boxes.Seen()[i].text, c.boxes[i].text) << i;
        }
        // Takes the leading commands that should have arrived; an extra one sent after a Cancel
        // would make the log longer than expected.
        Texts sent(c.commands.begin(), c.commands.begin() + c.sent);
        EXPECT_EQ(FixtureLog(), "Load 0\n" + CommandLog(sent));
    }
}

using ScriptDebugPlugin = ScriptTest;

// The status texts leave out the two that every load gives, which the test puts in front.
struct DebugCase {
    Texts commands;
    std::vector<int> answers;
    Texts status;       // after the load's own texts
    Texts boxCaptions;  // each box with the host's explanation as its text
};

// Checks the status line and the pause box together, since a reply feeds both: it is shown with
// the command's number in front, as in "d2: Not ready!", and without it as the box's caption.
TEST_F(ScriptDebugPlugin, StatusSequenceAndPauseBox)
{
    // "stop" arms the box and "good" gives no reply, so a box appears at the first faulty command
    // after "stop". In the first row "bad" comes without "stop": its reply is shown and the script
    // goes on. Cancel in the second row leaves out the status of command 3. No in the fourth lets
    // the second "bad" reply without a box. Yes in the last keeps it armed, so both faults stop
    // the script.
    const DebugCase cases[] = {
        {{"good", "bad", "good"},
         {},
         {CommandStatusText(1), CommandStatusText(2), "d2: Not ready!", CommandStatusText(3)},
         {}},
        {{"stop", "bad", "good"},
         {IDCANCEL},
         {CommandStatusText(1), CommandStatusText(2), "d2: Not ready!"},
         {"Not ready!"}},
        {{"stop", "good", "good"}, {}, {CommandStatusText(1), CommandStatusText(2), CommandStatusText(3)}, {}},
        {{"stop", "bad", "bad", "good"},
         {IDNO},
         {CommandStatusText(1), CommandStatusText(2), "d2: Not ready!", CommandStatusText(3), "d3: Not ready!",
          CommandStatusText(4)},
         {"Not ready!"}},
        {{"stop", "good now", "Good"},
         {IDYES, IDYES},
         {CommandStatusText(1), CommandStatusText(2), "d2: Error! Wrong number of tokens.", CommandStatusText(3),
          "d3: Error! A wrong token."},
         {"Error! Wrong number of tokens.", "Error! A wrong token."}},
    };
    const std::string debug = ProgramPath("debug.dll");
    for (const DebugCase& c : cases) {
        // Reads three commands, so every row needs at least that many.
        SCOPED_TRACE(c.commands[0] + " " + c.commands[1] + " " + c.commands[2]);
        UnloadPlugin();
        BoxAnswerer boxes(c.answers);
        // Made after the unload, so the recorded texts begin with those of the load.
        StatusRecorder status;
        OpenAsCurrentFile(WriteScript("debug.kvs", ScriptOf(debug, c.commands)));
        Texts expected = {"A DLL is loaded.", "The Load handler is called."};
        expected.insert(expected.end(), c.status.begin(), c.status.end());
        EXPECT_EQ(status.Texts(), expected);
        EXPECT_EQ(StatusText(), expected.back());
        ASSERT_EQ(boxes.Seen().size(), c.boxCaptions.size()) << DescribeBoxes(boxes.Seen());
        for (size_t i = 0; i < c.boxCaptions.size(); ++i) {
            EXPECT_EQ(boxes.Seen()[i].caption, c.boxCaptions[i]);
            EXPECT_EQ(boxes.Seen()[i].text, kPauseText);
        }
        // The library has no unload entry: no unload text.
        status.Clear();
        // Unloading is part of what is checked, and it also leaves the next row with no plug-in.
        UnloadPlugin();
        EXPECT_EQ(status.Texts(), (Texts{kNoDll}));
    }
}

}  // namespace
