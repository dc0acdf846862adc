#include "tests/win/support/fault_test_host.h"

#include <windows.h>

#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/main_window.h"
#include "tests/win/support/host_session.h"

void FaultTestHost::SetUp()
{
    folder = FolderForThisTest("fault-");
    report = folder + "crash.txt";
    SetCrashReportPath(report.c_str());
    ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
}

void FaultTestHost::TearDown()
{
    CloseTestHost();
    SetCrashReportPath(nullptr);
}

void FaultTestHost::ExpectNoPlugin()
{
    EXPECT_FALSE(IsPluginLoaded());
    EXPECT_EQ(WindowTitle(), "Kalvos");
    EXPECT_EQ(StatusText(), "No DLL is loaded.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(mainWindow, IDC_INPUT)));
}
