// Our own samples check their words: a word that is not a number names
// itself in the reply, a wrong count is no unknown command, help lists the
// commands, and a drawing sample brings the output area to the front.
#include <gtest/gtest.h>

#include <string>

#include "host/resources/resource.h"
#include "tests/win/services/service_session.h"

namespace {

// The reply of one typed line, as the status bar shows it after "dN: ".
std::string ReplyTo(const char* line)
{
    TypeCommand(line);
    const std::string status = StatusText();
    const size_t colon = status.find(": ");
    return status[0] == 'd' && colon != std::string::npos ? status.substr(colon + 2) : "(no reply) " + status;
}

struct WordCase {
    const char* line;
    const char* reply;  // the reply's beginning
};

bool ConsoleInFront()
{
    return IsWindowVisible(GetDlgItem(mainWindow, IDC_CONSOLE)) && !IsWindowVisible(GetDlgItem(mainWindow, IDC_OUTPUT));
}

}  // namespace

using SampleWords = ServiceSession;

TEST_F(SampleWords, StereoNamesTheWordThatIsNoNumber)
{
    hostServiceTable.ShowCanvasOrConsole(0);  // as Pravix leaves it
    ASSERT_TRUE(ConsoleInFront());
    OpenAsCurrentFile(ProgramPath("stereo.dll"));
    EXPECT_FALSE(ConsoleInFront()) << "stereo shows its picture at load";
    const WordCase cases[] = {
        {"a 40", "angle 40, tilt 20"},
        {"a forty", "Not a number: forty"},
        {"t 12x", "Not a number: 12x"},
        {"p", "p needs one number"},
        {"z 1 2", "z needs one number"},
        {"z 0", "The screen depth must be above 0."},
        {"c ff0000 00ffzz", "Not a colour: 00ffzz"},
        {"c red 00ffff", "Not a colour: red"},
        {"c ff0000", "c needs two colours"},
        {"fit 3", "fit takes no number."},
        {"q 1", "Unknown command: q. Type help for the commands."},
        {"help", "a ANGLE turns, t ANGLE tilts"},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(ReplyTo(c.line).rfind(c.reply, 0), 0u) << c.line << " -> " << ReplyTo(c.line);
}

TEST_F(SampleWords, OldTextShowsItsSurfaceAndAnswersHelp)
{
    hostServiceTable.ShowCanvasOrConsole(0);
    OpenAsCurrentFile(ProgramPath("oldtext.dll"));
    EXPECT_FALSE(ConsoleInFront()) << "oldtext shows its surface at load";
    EXPECT_EQ(ReplyTo("help").rfind("Every line typed is printed", 0), 0u) << ReplyTo("help");
}

// Pravix refuses a parameter word that is not wholly a number and keeps the
// value it had, so the next s writes the solution of the values it shows.
TEST_F(SampleWords, PravixKeepsItsValueForAWordThatIsNoNumber)
{
    const std::string folder = FolderForThisTest("pravix-words-");
    char previous[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    OpenAsCurrentFile(ProgramPath("Pravix.dll"));
    struct Case {
        const char* line;
        const char* reply;
        const char* lastConsoleLine;
    };
    const Case cases[] = {
        {"m 20", "(no reply)", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"m forty", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"m 12abc", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"m 1e3", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"r abc", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"r 12abc", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.1000,  N = 10"},
        {"r 1e-3", "(no reply)", "m = 20,  h =  0.40000,  r = 0.0010,  N = 10"},
        {"N ten", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.0010,  N = 10"},
        {"N 12", "(no reply)", "m = 20,  h =  0.40000,  r = 0.0010,  N = 12"},
        {"h 1e-3", "Error! A wrong token.", "m = 20,  h =  0.40000,  r = 0.0010,  N = 12"},
        {"s", "(no reply)", "File saved."},
    };
    for (const Case& c : cases) {
        const std::string reply = ReplyTo(c.line);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.line << " -> " << reply;
        const std::string console = ControlText(IDC_CONSOLE);
        const std::string last = console.substr(console.rfind('\n') + 1);
        EXPECT_EQ(last, c.lastConsoleLine) << c.line;
    }
    // One row a grid point after the first empty line: twenty rows, not one.
    const std::string data = ReadFileBytes(folder + "data");
    int rows = 0;
    for (char ch : data)
        rows += ch == '\n';
    EXPECT_EQ(rows, 20) << data;

    // When the new rows cannot be written, the old file keeps its bytes: here
    // a folder stands where the rows would go first.
    WriteFileBytes(folder + "data", "old");
    ASSERT_TRUE(CreateDirectoryA((folder + "data~").c_str(), nullptr));
    ReplyTo("s");
    RemoveDirectoryA((folder + "data~").c_str());
    const std::string console = ControlText(IDC_CONSOLE);
    EXPECT_EQ(console.substr(console.rfind('\n') + 1), "Error! The file data could not be created.");
    EXPECT_EQ(ReadFileBytes(folder + "data"), "old");
    SetCurrentDirectoryA(previous);
}
