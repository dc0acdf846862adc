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
