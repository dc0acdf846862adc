// Faults the guard's frame alone cannot see: a broken exception-frame chain,
// a stack overwritten above the call, a thread of the plug-in's own, its
// window procedure and its timer callback. Each is the plug-in's: its box,
// its crash report, the host without it, and a fresh copy at the next load.
// What the plug-in handles itself, and what the platform's own routines
// catch, stays theirs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/crash_report.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/shell/crash_filter.h"
#include "host/shell/main_window.h"
#include "tests/support/outside_frame_cases.h"
#include "tests/support/wait_until.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/host_session.h"
#include "tests/win/support/leak_check.h"

namespace {

const std::string kCaption = "Kalvos Plug-in Fault";

class OutsideFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableA("KALVOS_FIXTURE_FAULT", nullptr);
        folder = FolderForThisTest("outside-");
        report = folder + "crash.txt";
        SetCrashReportPath(report.c_str());
        // As the program does: a thread's fault comes to the top-level filter.
        previousFilter = SetUnhandledExceptionFilter(nullptr);
        InstallCrashFilter();
        ASSERT_NE(StartTestHost("Z:\\no\\such\\file.kvs"), nullptr);
    }
    void TearDown() override
    {
        CloseTestHost();
        SetUnhandledExceptionFilter(previousFilter);
        SetCrashReportPath(nullptr);
    }

    // Loads a fresh copy, sends the line and waits for the box it brings.
    const std::vector<SeenBox>& FaultWith(BoxAnswerer& boxes, const std::string& line)
    {
        OpenAsCurrentFile(dll);
        EXPECT_TRUE(IsPluginLoaded());
        EXPECT_EQ(StatusText(), "d0: load 1") << "a fresh copy after the last fault";
        TypeCommand(line.c_str());
        WaitUntil([&] {
            PumpMessages();
            return !boxes.Seen().empty() && !IsPluginLoaded();
        });
        return boxes.Seen();
    }

    void ExpectNoPlugin()
    {
        EXPECT_FALSE(IsPluginLoaded());
        EXPECT_EQ(WindowTitle(), "Kalvos");
        EXPECT_EQ(StatusText(), "No DLL is loaded.");
        EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "the faulted copy was not released";
    }

    std::string folder;
    std::string report;
    const std::string dll = FixturePath("fx_fault.dll");
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};

TEST_F(OutsideFrame, EachIsThePluginsFaultWithItsBoxAndReport)
{
    for (const OutsideFrameCase& c : kOutsideFrameCases) {
        SCOPED_TRACE(c.kind);
        BoxAnswerer boxes({IDOK});
        const std::string line = OutsideFrameLine(c);
        const std::vector<SeenBox>& seen = FaultWith(boxes, line);
        ASSERT_EQ(seen.size(), 1u) << DescribeBoxes(seen);
        EXPECT_EQ(seen[0].caption, kCaption);
        const std::string facts = OutsideFrameFacts(c);
        EXPECT_EQ(seen[0].text.substr(0, facts.size()), facts) << seen[0].text;
        EXPECT_NE(seen[0].text.find(std::string("\r\n\r\n") + c.after + "\r\nCrash report: " + report),
                  std::string::npos)
            << seen[0].text;
        ExpectNoPlugin();
        const std::string written = ReadFileBytes(report);
        EXPECT_NE(written.find(facts), std::string::npos) << written;
        EXPECT_NE(written.find("Lines sent since the load:\r\n" + line + "\r\n"), std::string::npos) << written;
        DeleteFileA(report.c_str());
    }
}

// A script's lines share one guard: a line that breaks the frame chain or
// overwrites the stack above its call gets the box a typed line gets, and
// the lines after it are never sent.
TEST_F(OutsideFrame, InAScriptEachLineGetsTheBoxOfATypedLine)
{
    const std::string script = folder + "outside.kvs";
    for (const OutsideFrameCase& c : kOutsideFrameCases) {
        if (!c.command)
            continue;
        SCOPED_TRACE(c.kind);
        BoxAnswerer boxes({IDOK});
        const std::string line = OutsideFrameLine(c);
        WriteFileBytes(script, dll + "\r\nKalvos Script Commands\r\n" + line + "\r\nown\r\n");
        OpenAsCurrentFile(script);
        WaitUntil([&] {
            PumpMessages();
            return !boxes.Seen().empty() && !IsPluginLoaded();
        });
        ASSERT_EQ(boxes.Seen().size(), 1u) << DescribeBoxes(boxes.Seen());
        const std::string facts = OutsideFrameFacts(c);
        EXPECT_EQ(boxes.Seen()[0].text.substr(0, facts.size()), facts) << boxes.Seen()[0].text;
        ExpectNoPlugin();
        // The lines end with the one that faulted.
        const std::string written = ReadFileBytes(report);
        const std::string tail = "Lines sent since the load:\r\n" + line + "\r\n";
        EXPECT_TRUE(written.size() >= tail.size() && written.substr(written.size() - tail.size()) == tail)
            << written;
        DeleteFileA(report.c_str());
    }
}

// A plug-in's own handler, a __try, and the platform's guarded routine that
// a bad pointer meets: their faults stay theirs, the call returns.
TEST_F(OutsideFrame, WhatThePluginOrThePlatformHandlesStaysTheirs)
{
    BoxAnswerer boxes;
    OpenAsCurrentFile(dll);
    TypeCommand("own");
    EXPECT_EQ(StatusText(), "d1: handled");
    TypeCommand("fault wine-guarded");
    EXPECT_EQ(StatusText(), "d2: still here");
    TypeCommand("own");
    EXPECT_EQ(StatusText(), "d3: handled");
    EXPECT_TRUE(boxes.Seen().empty()) << DescribeBoxes(boxes.Seen());
    EXPECT_TRUE(IsPluginLoaded());
}

// One handle or object in ten faults counts; memory from 4 KB a fault.
double ThreadLeakMinimum(ResourceKind kind) { return kind == ResourceKind::PrivateBytes ? 4096.0 : 0.1; }

TEST_F(OutsideFrame, FaultsOnPluginThreadsInARowLeaveHandlesGdiAndMemoryFlat)
{
    BoxAnswerer boxes(std::vector<int>(130, IDOK));
    const std::string leaks = LeaksOver(20, 100, [&](int) {
        OpenAsCurrentFile(dll);
        TypeCommand("fault thread");
    }, ThreadLeakMinimum);
    EXPECT_EQ(leaks, "");
    EXPECT_EQ(boxes.Seen().size(), 120u) << "a box for every fault";
    ExpectNoPlugin();
}

}  // namespace
