// The validator's reports: the list of its tests, a line a result, the
// summary and the JUnit report for CI. Portable: plain texts out.
#pragma once
#include <string>
#include <vector>

#include "checker/run_plan.h"

// "name              summary", one line a test, in the table's order.
std::string TestList(const std::vector<RunTest>& tests);
// "PASS name", "FAIL name: why", "SKIP name: why".
std::string ResultLine(const TestResult& result);
// "3 passed, 1 failed, 1 skipped" and the verdict.
std::string SummaryLine(const std::vector<TestResult>& results);
std::string JUnitReport(const std::string& pluginPath, const std::vector<TestResult>& results);
// False when the file cannot be written.
bool WriteJUnitReport(const std::string& path, const std::string& pluginPath, const std::vector<TestResult>& results);
