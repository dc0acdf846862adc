#include "checker/run_plan.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

const std::vector<RunTest>& RunTests()
{
    static const std::vector<RunTest> tests = {
        {"load-unload", "50 loads and unloads; GDI and USER objects, kernel handles and private memory must not grow"},
        {"script", "the script's lines in order: replies terminated and readable until the next call, no growth"},
        {"words", "odd command lines (no words, 1 to 50 words, long words, high bytes, number limits), 100 times each"},
        {"unload-consent", "the unload entry point refuses and then agrees; the host is reset after it"},
        {"older-generation", "KalvosH_FunctionGroup_Graphics, KalvosH_Start and KalvosH_End as the host calls them"},
        {"cpp-exceptions", "no C++ exception escapes an entry point during a load, commands and an unload"},
    };
    return tests;
}

bool MatchesFilter(const std::string& name, const std::string& filter)
{
    if (filter.empty())
        return true;
    std::size_t start = 0;
    while (start <= filter.size()) {
        std::size_t end = filter.find(',', start);
        if (end == std::string::npos)
            end = filter.size();
        const std::string part = filter.substr(start, end - start);
        if (!part.empty() && name.find(part) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

double GrowthPerCycle(const std::vector<CountSample>& samples)
{
    if (samples.size() < 3)
        return 0;
    const CountSample& middle = samples[samples.size() / 2];
    const CountSample& last = samples.back();
    return last.cycle > middle.cycle ? (last.value - middle.value) / (last.cycle - middle.cycle) : 0;
}

namespace {

bool Holds(const std::vector<unsigned char>& image, const std::string& text)
{
    return std::search(image.begin(), image.end(), text.begin(), text.end()) != image.end();
}

}  // namespace

StaticRuntime StaticRuntimeOf(const std::vector<unsigned char>& image)
{
    // libgfortran reads its GFORTRAN_* settings at start; winpthreads names
    // its sources in its checks. The Fortran runtime brings winpthreads too.
    if (Holds(image, "GFORTRAN_STDOUT_UNIT"))
        return StaticRuntime::Fortran;
    if (Holds(image, "winpthreads"))
        return StaticRuntime::Cpp;
    return StaticRuntime::None;
}

const char* RuntimeReference(StaticRuntime runtime)
{
    return runtime == StaticRuntime::Fortran ? "kalvos-check-fortran.dll"
           : runtime == StaticRuntime::Cpp   ? "kalvos-check-cpp.dll"
                                             : "";
}

const char* RuntimeName(StaticRuntime runtime)
{
    return runtime == StaticRuntime::Fortran ? "the static Fortran runtime"
           : runtime == StaticRuntime::Cpp   ? "the static C++ runtime (libgcc's unwinder and winpthreads)"
                                             : "";
}

double LeakPerCycle(const std::vector<CountSample>& samples, double minimumPerCycle, double allowedPerCycle)
{
    if (samples.size() < 3)
        return 0;
    const CountSample& first = samples.front();
    const CountSample& middle = samples[samples.size() / 2];
    const CountSample& last = samples.back();
    if (last.cycle <= middle.cycle || !(middle.value > first.value) || !(last.value > middle.value))
        return 0;
    // The rate from the middle on: what is made once in the first cycles
    // does not count.
    const double perCycle = (last.value - middle.value) / (last.cycle - middle.cycle) - allowedPerCycle;
    return perCycle >= minimumPerCycle ? perCycle : 0;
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
    std::string line = std::to_string(CountOf(results, Outcome::Pass)) + " passed, " + std::to_string(failed)
                       + " failed, " + std::to_string(CountOf(results, Outcome::Skip)) + " skipped: ";
    return line + (failed == 0 ? "the plug-in passed" : "the plug-in failed");
}

std::string JUnitReport(const std::string& pluginPath, const std::vector<TestResult>& results)
{
    double seconds = 0;
    for (const TestResult& result : results)
        seconds += result.seconds;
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

std::vector<std::string> WordLines()
{
    std::vector<std::string> lines = {""};
    std::string words;
    for (int count = 1; count <= 50; ++count) {
        words += (count > 1 ? " w" : "w") + std::to_string(count);
        lines.push_back(words);
    }
    lines.push_back(std::string(259, 'x'));
    std::string high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high += static_cast<char>(byte);
    lines.push_back(high);
    const std::vector<std::string> numbers = {"2147483647", "-2147483648", "2147483648", "-2147483649",
                                              "nan",        "inf",         "-inf",       "-0"};
    std::string allNumbers;
    for (const std::string& number : numbers) {
        lines.push_back(number);
        allNumbers += (allNumbers.empty() ? "" : " ") + number;
    }
    lines.push_back(allNumbers);
    return lines;
}

namespace {

const char kStepPrefix[] = "@step ";
const char kTracePrefix[] = "@trace ";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string StepLine(const std::string& step) { return kStepPrefix + step; }

std::string TraceLine(const std::string& text) { return kTracePrefix + text; }

ChildLine ParseChildLine(const std::string& line)
{
    ChildLine parsed;
    std::string text = line;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (StartsWith(text, kStepPrefix)) {
        parsed.kind = ChildLineKind::Step;
        parsed.text = text.substr(sizeof kStepPrefix - 1);
        return parsed;
    }
    if (StartsWith(text, kTracePrefix)) {
        parsed.kind = ChildLineKind::Trace;
        parsed.text = text.substr(sizeof kTracePrefix - 1);
        return parsed;
    }
    struct Head {
        const char* prefix;
        Outcome outcome;
    };
    for (const Head& head :
         {Head{"PASS ", Outcome::Pass}, Head{"FAIL ", Outcome::Fail}, Head{"SKIP ", Outcome::Skip}}) {
        if (!StartsWith(text, head.prefix))
            continue;
        std::string rest = text.substr(5);
        parsed.kind = ChildLineKind::Result;
        parsed.result.outcome = head.outcome;
        if (head.outcome == Outcome::Pass) {
            const std::size_t open = rest.find(" (");
            if (open != std::string::npos && rest.back() == ')') {
                parsed.result.detail = rest.substr(open + 2, rest.size() - open - 3);
                rest.resize(open);
            }
            parsed.result.name = rest;
        } else {
            const std::size_t colon = rest.find(": ");
            parsed.result.name = rest.substr(0, colon);
            if (colon != std::string::npos)
                parsed.result.detail = rest.substr(colon + 2);
        }
        return parsed;
    }
    parsed.text = text;
    return parsed;
}

std::string QuoteText(const std::string& text, std::size_t limit)
{
    std::string quoted = "\"";
    std::size_t shown = 0;
    for (unsigned char c : text) {
        if (shown++ == limit) {
            quoted += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7F && c != '"') {
            quoted += static_cast<char>(c);
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", c);
        quoted += escape;
    }
    return quoted + "\"";
}

namespace {

// The last non-empty lines of a text, joined by " | ".
std::string Tail(const std::string& text, int lineCount)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    std::string tail;
    const std::size_t from = lines.size() > static_cast<std::size_t>(lineCount) ? lines.size() - lineCount : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : " | ") + lines[i];
    return tail;
}

}  // namespace

std::string FaultName(unsigned long code)
{
    struct Known {
        unsigned long code;
        const char* what;
    };
    static const Known known[] = {
        {0xC0000005UL, "an access violation"},
        {0xC0000094UL, "an integer division by zero"},
        {0xC0000095UL, "an integer overflow"},
        {0xC00000FDUL, "a stack overflow"},
        {0xC000001DUL, "an illegal instruction"},
        {0xC0000096UL, "a privileged instruction"},
        {0xC0000409UL, "a stack buffer overrun"},
        {0xC0000374UL, "a corrupted heap"},
        {0x80000003UL, "a breakpoint"},
        {0xC000008EUL, "a floating-point division by zero"},
        {0xE06D7363UL, "a C++ exception (Visual C++)"},
        {0x20474343UL, "a C++ exception (GCC)"},
    };
    for (const Known& entry : known) {
        if (entry.code == code)
            return entry.what;
    }
    return {};
}

std::string DescribeChildEnd(unsigned long exitCode, const std::string& lastStep, const std::string& errorText)
{
    std::string what;
    if (errorText.find("terminate called") != std::string::npos)
        what = "a C++ exception escaped the plug-in";
    else if (exitCode == 3)
        what = "the test process was aborted (exit code 3, as abort() ends it)";
    else
        what = FaultName(exitCode);
    if (what.empty()) {
        char code[48];
        std::snprintf(code, sizeof code, "ended with exit code %lu (0x%08lX)", exitCode, exitCode);
        what = std::string("the test process ") + code;
    }
    std::string description = what;
    if (!lastStep.empty())
        description += " during " + lastStep;
    const std::string tail = Tail(errorText, 3);
    if (!tail.empty())
        description += "; it wrote: " + tail;
    return description;
}
