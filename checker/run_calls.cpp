#include "checker/run_calls.h"

#include <cstddef>
#include <cstring>

#include "checker/run_replies.h"
#include "checker/run_report.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/plugin_host.h"

namespace {

RunOutput output;
std::string currentTest;
std::string currentStep;

// The entry point being called and its command line, for a fault's report.
std::string pluginName;
const char* currentEntry = "";
std::string currentLine;
bool hasLine;

// Each line is sent from pages of its own, which are taken away when its
// call returns: a plug-in that keeps a pointer to its words faults on the
// next read instead of reading the next line's words. The last lines' pages
// stay reserved, so their addresses are not given out again soon.
struct SentLine {
    char* base = nullptr;
    std::size_t size = 0;
    std::string name;  // the step that sent it
};
constexpr std::size_t kKeptLines = 64;
SentLine sentLines[kKeptLines];
std::size_t sentCount;

const SentLine* SentLineAt(const void* address)
{
    const char* byte = static_cast<const char*>(address);
    for (const SentLine& line : sentLines) {
        if (line.base != nullptr && byte >= line.base && byte < line.base + line.size)
            return &line;
    }
    return nullptr;
}

// What a read at address means when it lies in an earlier line's words.
std::string KeptWordsNote(const void* address)
{
    const SentLine* line = SentLineAt(address);
    if (line == nullptr || line == &sentLines[(sentCount + kKeptLines - 1) % kKeptLines])
        return {};
    return "; that address held the words of " + line->name
           + ", which live only during their call: the plug-in kept a pointer to them (copy what it keeps)";
}

}  // namespace

void BeginCalls(const std::string& test, const std::string& plugin, RunOutput runOutput)
{
    output = runOutput;
    currentTest = test;
    currentStep.clear();
    const std::size_t separator = plugin.find_last_of("\\/");
    pluginName = separator == std::string::npos ? plugin : plugin.substr(separator + 1);
}

void NoteCall(const char* entry, const char* line)
{
    currentEntry = entry;
    hasLine = line != nullptr;
    currentLine = hasLine ? line : "";
}

void Step(const std::string& step)
{
    currentStep = step;
    if (output != nullptr)
        output(StepLine(step));
}

void WriteRunLine(const std::string& line)
{
    if (output != nullptr)
        output(line);
}

const std::string& CurrentTest() { return currentTest; }

const std::string& CurrentStep() { return currentStep; }

// The host's own account of a plug-in's fault (the DLL, entry point, command
// line, exception and module+offset), on one line, with the step.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info)
{
    const FaultRecord fault = FaultOf(*info->ExceptionRecord);
    std::string what = DescribeFault(pluginName.c_str(), currentEntry, hasLine ? currentLine.c_str() : nullptr, fault);
    for (std::size_t end; (end = what.find("\r\n")) != std::string::npos;)
        what.replace(end, 2, " ");
    // A kind the host does not contain, such as a C++ exception of Visual C++.
    const std::string kind = ToldFaultName(fault.code);
    if (FaultNameId(fault.code) == 0 && !kind.empty())
        what = kind + " escaped the plug-in: " + what;
    if (fault.code == EXCEPTION_ACCESS_VIOLATION && info->ExceptionRecord->NumberParameters >= 2) {
        const char* access = fault.accessWrite == 1 ? "writing" : "reading";
        const void* address = reinterpret_cast<void*>(static_cast<UINT_PTR>(fault.accessAddress));
        what += std::string(" (") + access + " " + Hex(address) + ")" + KeptWordsNote(address);
    }
    if (!currentStep.empty())
        what += ", during " + currentStep;
    TestResult result{currentTest, Outcome::Fail, what};
    WriteRunLine(ResultLine(result));
    TerminateProcess(GetCurrentProcess(), fault.code);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Sends one line as typed: the host cuts it up in place. Empty when the
// reply is fine, else what is wrong with it.
std::string Send(const std::string& line, const std::string& name)
{
    SentLine& sent = sentLines[sentCount++ % kKeptLines];
    if (sent.base != nullptr)
        VirtualFree(sent.base, 0, MEM_RELEASE);
    sent.size = line.size() + 1;
    sent.name = name;
    sent.base = static_cast<char*>(VirtualAlloc(nullptr, sent.size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (sent.base == nullptr)
        return "the line cannot be sent: " + std::to_string(sent.size) + " bytes of memory are not to be had";
    std::memcpy(sent.base, line.c_str(), sent.size);
    SendCommand(sent.base);
    // Uncommitted, the pages no longer count as the process's memory.
    VirtualFree(sent.base, sent.size, MEM_DECOMMIT);
    const char* reply = LastReply();
    const SentLine* into = SentLineAt(reply);
    if (into == nullptr)
        return {};
    if (into == &sent) {
        return "the reply of " + name + " at " + AddressText(reply)
               + " points into the command's own words, which live only during the call (copy it into a static "
                 "buffer)";
    }
    return "the reply of " + name + " at " + AddressText(reply) + " points into the words of " + into->name
           + ", which live only during their call: the plug-in kept a pointer to them";
}
