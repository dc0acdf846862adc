/*
 * Turns the table of tests and their results into text for people and for CI, without running
 * anything. Text is built and returned as strings; WriteJUnitReport alone touches the disk,
 * writing what JUnitReport returns. The counts in the summary and in the XML both come from
 * CountOf, so the two agree on the same results.
 */
#include "checker/run_report.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string TestList(const std::vector<RunTest>& tests)
{
    std::string list;
    for (const RunTest& test : tests) {
        std::string name = test.name;
        // The condition protects longer names, which resize would cut. The 16 characters of
        // "older-generation" get one space here and one below, so its summary starts in column 19.
        if (name.size() < 17)
            name.resize(17, ' ');
        list += name + " " + test.summary + "\n";
    }
    return list;
}

std::string ResultLine(const TestResult& result)
{
    switch (result.outcome) {
    case Outcome::Pass:
        return result.detail.empty() ? "PASS " + result.name : "PASS " + result.name + " (" + result.detail + ")";
    case Outcome::Fail:
        return "FAIL " + result.name + ": " + result.detail;
    case Outcome::Skip:
        return "SKIP " + result.name + ": " + result.detail;
    }
    return {};
}

namespace {

int CountOf(const std::vector<TestResult>& results, Outcome outcome)
{
    int count = 0;
    for (const TestResult& result : results)
        count += result.outcome == outcome ? 1 : 0;
    return count;
}

std::string XmlEscaped(const std::string& text)
{
    std::string escaped;
    // As a signed char, a byte from 0x80 up would be negative and be taken for a control character
    // below; unsigned, 0xE9 becomes "&#233;".
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // XML 1.0 has no control characters but tab and line ends, and
            // the report is UTF-8: other bytes go as character references.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                escaped += '?';
            else if (c >= 0x80)
                escaped += "&#" + std::to_string(c) + ";";
            else
                escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

}  // namespace

std::string SummaryLine(const std::vector<TestResult>& results)
{
    const int failed = CountOf(results, Outcome::Fail);
    // Failures alone decide the verdict; skipped tests are counted but do not turn it.
    std::string line = std::to_string(CountOf(results, Outcome::Pass)) + " passed, " + std::to_string(failed)
                       + " failed, " + std::to_string(CountOf(results, Outcome::Skip)) + " skipped: ";
    return line + (failed == 0 ? "the plug-in passed" : "the plug-in failed");
}

std::string JUnitReport(const std::string& pluginPath, const std::vector<TestResult>& results)
{
    double seconds = 0;
    for (const TestResult& result : results)
        seconds += result.seconds;
    // One buffer serves the total and then each test, so a value is streamed before the next
    // snprintf overwrites it.
    char time[32];
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::snprintf(time, sizeof time, "%.3f", seconds);
    xml << "<testsuites>\n  <testsuite name=\"" << XmlEscaped(pluginPath) << "\" tests=\"" << results.size()
        << "\" failures=\"" << CountOf(results, Outcome::Fail) << "\" skipped=\"" << CountOf(results, Outcome::Skip)
        << "\" time=\"" << time << "\">\n";
    for (const TestResult& result : results) {
        std::snprintf(time, sizeof time, "%.3f", result.seconds);
        xml << "    <testcase classname=\"kalvos-check\" name=\"" << XmlEscaped(result.name) << "\" time=\"" << time
            << "\"";
        if (result.outcome == Outcome::Pass) {
            xml << "/>\n";
            continue;
        }
        const char* element = result.outcome == Outcome::Fail ? "failure" : "skipped";
        xml << ">\n      <" << element << " message=\"" << XmlEscaped(result.detail) << "\"/>\n    </testcase>\n";
    }
    xml << "  </testsuite>\n</testsuites>\n";
    return xml.str();
}


bool WriteJUnitReport(const std::string& path, const std::string& pluginPath, const std::vector<TestResult>& results)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << JUnitReport(pluginPath, results);
    // Closing flushes what is still buffered, so a write error shows in fail() below. A file that
    // did not open has failed already, and the write above did nothing.
    file.close();
    return !file.fail();
}
