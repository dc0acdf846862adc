// The host for one test of a plug-in's failures: a folder of the test's own
// with the crash report in it, and no current file at start.
#pragma once
#include <gtest/gtest.h>

#include <string>

class FaultTestHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // After a failure: no plug-in, the base title, "No DLL is loaded.", input off.
    static void ExpectNoPlugin();

    std::string folder;
    std::string report;  // crash.txt in folder
};
