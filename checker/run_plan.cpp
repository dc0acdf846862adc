/*
 * Holds the text handling the checker shares with its tests and child process: choosing tests by
 * name, building the odd command lines, and writing and reading the lines that pass between the
 * two processes. Step and trace lines are made and recognised with the same prefixes, so both
 * directions stay in agreement. When a child ends without a result, its exit code, last step and
 * error output are joined into one sentence.
 */
#include "checker/run_plan.h"

#include "host/plugin/fault_text.h"

#include <cstdio>
#include <sstream>

// The match is case-sensitive and finds a part anywhere in the name. Spaces are kept, so "a, b"
// looks for "a" and for " b".
bool MatchesFilter(const std::string& name, const std::string& filter)
{
    if (filter.empty())
        return true;
    std::size_t start = 0;
    // Ends because the last part sets end to the filter's size and start one past it. With "<=" a
    // trailing comma only yields one more empty part.
    while (start <= filter.size()) {
        std::size_t end = filter.find(',', start);
        if (end == std::string::npos)
            end = filter.size();
        const std::string part = filter.substr(start, end - start);
        // An empty part is skipped because it would be found in every name; "load," selects the
        // same tests as "load".
        if (!part.empty() && name.find(part) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// Gives 62 lines: the empty one, 50 with 1 to 50 words, one long word, one of high bytes, eight
// single numbers and one with all eight.
std::vector<std::string> WordLines()
{
    std::vector<std::string> lines = {""};
    std::string words;
    // Each line extends the one before: "w1", "w1 w2", "w1 w2 w3".
    for (int count = 1; count <= 50; ++count) {
        words += (count > 1 ? " w" : "w") + std::to_string(count);
        lines.push_back(words);
    }
    lines.push_back(std::string(259, 'x'));
    std::string high;
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high += static_cast<char>(byte);
    lines.push_back(high);
    // The limits of a 32-bit int and the first values beyond them, then the special floating-point
    // values.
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

// Arrays rather than pointers, so that sizeof less the terminator gives the prefix length when a
// line is parsed.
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
    // Windows ends text lines with a carriage return and a newline, so a line split at the newline
    // may still carry the former, which would spoil the test for a closing bracket below.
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
        // The three prefixes are all four letters and a space, hence 5.
        std::string rest = text.substr(5);
        parsed.kind = ChildLineKind::Result;
        parsed.result.outcome = head.outcome;
        if (head.outcome == Outcome::Pass) {
            // "PASS load (3 boxes)" gives the name "load" and the detail "3 boxes". The 3 taken
            // off the length stands for the space and the two brackets. Finding " (" also proves
            // rest is not empty before back() is called.
            const std::size_t open = rest.find(" (");
            if (open != std::string::npos && rest.back() == ')') {
                parsed.result.detail = rest.substr(open + 2, rest.size() - open - 3);
                rest.resize(open);
            }
            parsed.result.name = rest;
        } else {
            // Split at the first ": ", so the reason may contain more of them but a test's name
            // may not. Without one, the whole rest is the name.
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
    // Read as unsigned char so that bytes from 0x80 up stay positive and print as two hex digits.
    for (unsigned char c : text) {
        // The limit counts characters of the input, not of the output: an escaped byte counts once
        // though it prints as four. With a limit of 3, "abc" stays whole and "abcd" becomes
        // "abc...".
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
    // Compared before subtracting, because the unsigned difference would wrap for a short text.
    // Five lines with a count of 3 start at index 2.
    const std::size_t from = lines.size() > static_cast<std::size_t>(lineCount) ? lines.size() - lineCount : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : " | ") + lines[i];
    return tail;
}

}  // namespace

std::string DescribeChildEnd(unsigned long exitCode, const std::string& lastStep, const std::string& errorText)
{
    std::string what;
    // Looked for before the exit code, since a runtime that prints this text then calls abort(),
    // and exit code 3 alone would hide the exception.
    if (errorText.find("terminate called") != std::string::npos)
        what = "a C++ exception escaped the plug-in";
    else if (exitCode == 3)
        what = "the test process was aborted (exit code 3, as abort() ends it)";
    else
        what = ToldFaultName(static_cast<std::uint32_t>(exitCode));
    // Reached with an empty text when the code has no fault name; the number is then shown in
    // decimal and in hex.
    if (what.empty()) {
        char code[48];
        std::snprintf(code, sizeof code, "ended with exit code %lu (0x%08lX)", exitCode, exitCode);
        what = std::string("the test process ") + code;
    }
    std::string description = what;
    if (!lastStep.empty())
        description += " during " + lastStep;
    // The last three non-empty lines keep the message short while showing what was written just
    // before the end.
    const std::string tail = Tail(errorText, 3);
    if (!tail.empty())
        description += "; it wrote: " + tail;
    return description;
}
