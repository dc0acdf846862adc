// The file opened at start-up when it cannot be run: the first window still
// shows the base title and "No DLL is loaded.".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"

namespace {

// One script that cannot be run: content is written to the script file, and box is the full text
// expected in the message. A final @ in box stands for the script's path, which is known only at
// run time.
struct StartupErrorCase {
    const char* what;
    const char* content;
    const char* box;
};

TEST(StartupFile, ScriptErrorsLeaveTheBaseTitleAndNoDll)
{
    const StartupErrorCase cases[] = {
        {"no line", "\r\n\r\n", "The script file has no line to run.\r\n\r\nFile: @"},
        {"no extension", "Pravix\r\n",
         "The DLL specified in the script omits the file extension.\r\n\r\nName found: \"Pravix\""},
        {"wrong extension", "Pravix.txt\r\n",
         "The DLL specified in the script has the wrong file extension.\r\n\r\nName found: \"Pravix.txt\""},
    };
    const std::string script = FolderForThisTest("startup-") + "start.kvs";
    for (const StartupErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(script, c.content);
        // The box opens during start-up, so its answerer must be in place before the host starts.
        BoxAnswerer boxes({IDOK});
        ASSERT_NE(StartTestHost(script.c_str()), nullptr);
        EXPECT_EQ(WindowTitle(), "Kalvos");
        EXPECT_EQ(StatusText(), "No DLL is loaded.");
        // Closed on each pass, so the next case goes through a start-up of its own.
        CloseTestHost();
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        std::string box = c.box;
        // Only the first case ends in @; the other two end in a quotation mark and are compared as
        // they stand.
        if (box.back() == '@')
            box.replace(box.size() - 1, 1, script);
        EXPECT_EQ(boxes.Seen()[0].text, box);
    }
}

}  // namespace
