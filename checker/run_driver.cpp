#include "checker/run_driver.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/base/pe_image.h"
#include "checker/plugin_check.h"
#include "checker/run_child.h"
#include "checker/run_command_line.h"
#include "checker/run_plan.h"

namespace {

const char kStaticTest[] = "static-checks";

int Usage()
{
    std::fputs(
        "usage: kalvos-check --run [options] PLUGIN.dll [SCRIPT.kvs]\n"
        "Loads and runs the plug-in in child processes, so a crash or a hang is a finding, and\n"
        "prints one line per test (PASS name, FAIL name: why) and a summary.\n"
        "  --list            list the tests\n"
        "  --filter NAMES    run only the tests whose names contain one of the comma-separated NAMES\n"
        "  --in-process      run the tests in this process, for a debugger\n"
        "  --trace           log every service call of the plug-in with its arguments\n"
        "  --junit FILE.xml  write a JUnit report for CI\n"
        "  --timeout SECONDS end a test whose plug-in call has not returned after SECONDS (default 30)\n"
        "  --memory-limit MB fail load-unload when the plug-in's private memory reaches more than MB (default 512)\n"
        "  --host-folder DIR the host's folder for the static checks (default: this program's)\n"
        "Exit code 0 when every test passed, 1 when one failed, 2 for bad usage or a file that cannot be read.\n",
        stderr);
    return 2;
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full) : path;
}

std::string OwnPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Why a file cannot be taken at all; empty when it can be read.
std::string UnreadableReason(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "no such file";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "is a folder, not a file";
    std::ifstream file(path, std::ios::binary);
    return file ? std::string() : "cannot be read";
}

// The static checks as the first test: what they find decides whether the
// plug-in can be loaded at all.
TestResult StaticChecks(const ValidatorOptions& options)
{
    std::ifstream file(options.plugin, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const PeImage image = ReadPeImage(bytes);
    std::string hostFolder = options.hostFolder;
    if (hostFolder.empty()) {
        hostFolder = OwnPath();
        hostFolder.resize(hostFolder.find_last_of("\\/") == std::string::npos ? 0 : hostFolder.find_last_of("\\/"));
    }
    const PluginReport report = CheckPlugin(image, CheckerLibrarySearch(options.plugin, hostFolder));
    std::fputs(FormatReport(options.plugin, image, report).c_str(), stdout);
    std::fputs("\n", stdout);
    TestResult result{kStaticTest, Outcome::Pass, {}};
    for (const Finding& finding : report.findings) {
        if (finding.severity != Severity::Error)
            continue;
        std::string problem = finding.problem;
        if (!problem.empty() && problem.back() == '.')
            problem.pop_back();
        result.outcome = Outcome::Fail;
        result.detail += (result.detail.empty() ? "" : "; ") + problem;
    }
    return result;
}

std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }

struct ChildPipes {
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE errors = nullptr;
    HANDLE input = nullptr;
    std::string errorPath;
};

void CloseIf(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

bool OpenPipes(ChildPipes& pipes)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipes.outputRead, &pipes.outputWrite, &inherit, 1 << 20))
        return false;
    SetHandleInformation(pipes.outputRead, HANDLE_FLAG_INHERIT, 0);
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "kvc", 0, path) == 0)
        return false;
    pipes.errorPath = path;
    pipes.errors = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    pipes.input =
        CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    return pipes.errors != INVALID_HANDLE_VALUE && pipes.input != INVALID_HANDLE_VALUE;
}

std::string ReadErrors(const ChildPipes& pipes)
{
    std::ifstream file(pipes.errorPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void ShowChildLine(const ChildLine& line, bool trace)
{
    if (!trace)
        return;
    const char* head = line.kind == ChildLineKind::Step    ? "  call: "
                       : line.kind == ChildLineKind::Trace ? "  trace: "
                                                           : "  output: ";
    std::fprintf(stdout, "%s%s\n", head, line.text.c_str());
}

// A job that ends every process in it when it is closed: what the child and
// the plug-in start goes with it.
HANDLE OpenChildJob()
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

std::string ProcessName(DWORD id)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    std::string name = "a process";
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == id)
            name = entry.szExeFile;
    }
    CloseHandle(snapshot);
    return name;
}

// The processes of the job besides the child, which has ended: what the
// plug-in started and left running after its unload.
std::string ProcessesLeft(HANDLE job, DWORD childId)
{
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[255];
    } ids = {};
    if (job == nullptr || !QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        return {};
    std::string names;
    int count = 0;
    for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i) {
        const DWORD id = static_cast<DWORD>(ids.list.ProcessIdList[i]);
        if (id == childId)
            continue;
        ++count;
        names += (names.empty() ? "" : ", ") + ProcessName(id) + " (process " + std::to_string(id) + ")";
    }
    if (count == 0)
        return {};
    return std::to_string(count) + (count == 1 ? " process" : " processes")
           + " that the plug-in started outlived its unload: " + names + "; the validator ended "
           + (count == 1 ? "it" : "them");
}

TestResult RunInChild(const std::string& test, const ValidatorOptions& options)
{
    TestResult failed{test, Outcome::Fail, {}};
    ChildPipes pipes;
    if (!OpenPipes(pipes)) {
        failed.detail = "the test process cannot be started (" + std::to_string(GetLastError()) + ")";
        return failed;
    }
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", options.memoryLimit);
    std::string command = Quoted(OwnPath()) + " --run-child " + test + (options.trace ? " --trace" : "")
                          + " --memory-limit " + limit + " " + Quoted(options.plugin);
    if (!options.script.empty())
        command += " " + Quoted(options.script);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipes.input;
    startup.hStdOutput = pipes.outputWrite;
    startup.hStdError = pipes.errors;
    PROCESS_INFORMATION process = {};
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    HANDLE job = OpenChildJob();
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &startup, &process);
    if (started) {
        if (job != nullptr)
            AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
    }
    CloseIf(pipes.outputWrite);
    CloseIf(pipes.errors);
    CloseIf(pipes.input);
    if (!started) {
        failed.detail = "the test process cannot be started (" + std::to_string(GetLastError()) + ")";
        CloseIf(job);
        CloseIf(pipes.outputRead);
        DeleteFileA(pipes.errorPath.c_str());
        return failed;
    }

    bool haveResult = false;
    bool timedOut = false;
    TestResult result;
    std::string lastStep;
    std::string pending;
    auto takeLines = [&](bool all) {
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos || (all && !pending.empty())) {
            const std::string text = end == std::string::npos ? pending : pending.substr(0, end);
            pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
            const ChildLine line = ParseChildLine(text);
            if (line.kind == ChildLineKind::Result && line.result.name == test) {
                result = line.result;
                haveResult = true;
                continue;
            }
            if (line.kind == ChildLineKind::Step)
                lastStep = line.text;
            ShowChildLine(line, options.trace);
        }
    };
    DWORD lastActivity = GetTickCount();
    const DWORD timeoutMs = static_cast<DWORD>(options.timeout * 1000);
    char buffer[8192];
    for (;;) {
        DWORD available = 0;
        const BOOL open = PeekNamedPipe(pipes.outputRead, nullptr, 0, nullptr, &available, nullptr);
        if (open && available > 0) {
            DWORD read = 0;
            if (ReadFile(pipes.outputRead, buffer, available < sizeof buffer ? available : sizeof buffer, &read,
                         nullptr)
                && read > 0) {
                pending.append(buffer, read);
                takeLines(false);
                lastActivity = GetTickCount();
                continue;
            }
        }
        if (!open || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            // Whatever it wrote before it ended is still in the pipe.
            DWORD read = 0;
            while (PeekNamedPipe(pipes.outputRead, nullptr, 0, nullptr, &available, nullptr) && available > 0
                   && ReadFile(pipes.outputRead, buffer, available < sizeof buffer ? available : sizeof buffer, &read,
                               nullptr)
                   && read > 0) {
                pending.append(buffer, read);
            }
            takeLines(true);
            if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(process.hProcess, 1);
            break;
        }
        if (GetTickCount() - lastActivity > timeoutMs) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            timedOut = true;
            break;
        }
        Sleep(2);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    const std::string left = timedOut ? std::string() : ProcessesLeft(job, process.dwProcessId);
    // Closing the job ends whatever is left in it.
    CloseIf(job);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseIf(pipes.outputRead);
    const std::string errors = ReadErrors(pipes);
    DeleteFileA(pipes.errorPath.c_str());
    if (haveResult && !left.empty()) {
        result.detail = result.outcome == Outcome::Fail ? result.detail + "; " + left : left;
        result.outcome = Outcome::Fail;
    }
    if (haveResult)
        return result;
    if (timedOut) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g s", options.timeout);
        failed.detail = std::string("no answer within ") + seconds + (lastStep.empty() ? "" : " during " + lastStep)
                        + ": the test process was ended";
        return failed;
    }
    failed.detail = DescribeChildEnd(exitCode, lastStep, errors) + (left.empty() ? "" : "; " + left);
    return failed;
}

bool traceInProcess;

void InProcessOutput(const std::string& text)
{
    const ChildLine line = ParseChildLine(text);
    ShowChildLine(line, traceInProcess);
    std::fflush(stdout);
}

bool WriteJUnit(const ValidatorOptions& options, const std::vector<TestResult>& results)
{
    std::ofstream file(options.junit, std::ios::binary | std::ios::trunc);
    file << JUnitReport(options.plugin, results);
    file.close();
    return !file.fail();
}

}  // namespace

int RunValidator(const std::vector<std::string>& arguments)
{
    ValidatorOptions options;
    if (!ParseValidatorOptions(arguments, options))
        return Usage();
    if (options.list) {
        std::printf("%-17s %s\n", kStaticTest, "the static checks of the exports and imports; they decide the rest");
        for (const RunTest& test : RunTests())
            std::printf("%-17s %s\n", test.name, test.summary);
        return 0;
    }
    for (const std::string* path : {&options.plugin, &options.script}) {
        if (path->empty())
            continue;
        const std::string reason = UnreadableReason(*path);
        if (!reason.empty()) {
            std::fprintf(stderr, "kalvos-check: %s: %s\n", path->c_str(), reason.c_str());
            return 2;
        }
    }
    options.plugin = FullPath(options.plugin);
    if (!options.script.empty())
        options.script = FullPath(options.script);

    std::vector<TestResult> results;
    results.push_back(StaticChecks(options));
    std::printf("%s\n", ResultLine(results.back()).c_str());
    const bool loadable = results.back().outcome == Outcome::Pass;
    traceInProcess = options.trace;
    for (const RunTest& test : RunTests()) {
        if (!MatchesFilter(test.name, options.filter))
            continue;
        TestResult result;
        if (!loadable)
            result = {test.name, Outcome::Skip, "the static checks found errors"};
        else if (options.inProcess)
            result = RunTestHere(test.name, {options.plugin, options.script, options.trace, options.memoryLimit},
                                 InProcessOutput);
        else {
            const DWORD start = GetTickCount();
            result = RunInChild(test.name, options);
            result.seconds = (GetTickCount() - start) / 1000.0;
        }
        std::printf("%s\n", ResultLine(result).c_str());
        std::fflush(stdout);
        results.push_back(result);
    }
    std::printf("%s\n", SummaryLine(results).c_str());
    if (!options.junit.empty() && !WriteJUnit(options, results)) {
        std::fprintf(stderr, "kalvos-check: %s: cannot be written\n", options.junit.c_str());
        return 2;
    }
    for (const TestResult& result : results) {
        if (result.outcome == Outcome::Fail)
            return 1;
    }
    return 0;
}

int RunValidatorChild(const std::vector<std::string>& arguments)
{
    RunOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--trace")
            options.trace = true;
        else if (arguments[i] == "--memory-limit" && i + 1 < arguments.size())
            options.memoryLimit = std::atof(arguments[++i].c_str());
        else
            rest.push_back(arguments[i]);
    }
    if (rest.size() < 2 || rest.size() > 3)
        return 2;
    options.plugin = rest[1];
    if (rest.size() == 3)
        options.script = rest[2];
    RunChild(rest[0], options);
}
