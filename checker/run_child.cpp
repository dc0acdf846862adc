/*
 * Runs one validator test in a process of its own and turns however that process ends into one
 * TestResult. The parent side, RunInChild, starts this same program with --run-child inside a job,
 * then polls a pipe for the child's lines until the child ends or stays silent too long. The child
 * side, RunChild, keeps that pipe for steps, traces and the result, and sends the plug-in's prints
 * to a temporary file, which the parent reads after the end. A result line decides the outcome;
 * without one, the parent words a failure from the timeout or the exit code.
 */
#include "checker/run_child.h"

#include <windows.h>

#include <io.h>
#include <tlhelp32.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "checker/run_calls.h"
#include "checker/run_report.h"
#include "checker/run_tests.h"
#include "host/base/command_line.h"
#include "host/base/resource_text.h"
#include "host/plugin/fault_guard.h"

namespace {

std::string OwnPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The parent keeps outputRead until the child has ended; it closes the other three once the child
// has inherited its copies. The file at errorPath has to be deleted by whoever opened the pipes.
struct ChildPipes {
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE errors = nullptr;
    HANDLE input = nullptr;
    std::string errorPath;
};

// Tests both values because CreateFileA reports failure as INVALID_HANDLE_VALUE while the other
// calls here give null. Nulling the handle makes a second call harmless.
void CloseIf(HANDLE& handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

bool OpenPipes(ChildPipes& pipes)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // The buffer of 1 << 20 bytes, 1 MB, lets the child go on writing between two polls of the
    // parent.
    if (!CreatePipe(&pipes.outputRead, &pipes.outputWrite, &inherit, 1 << 20))
        return false;
    // The pipe's two ends are created inheritable, but the child needs just the write end. With a
    // copy of the read end in the child, its writes would not fail once the parent is gone.
    SetHandleInformation(pipes.outputRead, HANDLE_FLAG_INHERIT, 0);
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "kvc", 0, path) == 0)
        return false;
    pipes.errorPath = path;
    // The sharing flags let the parent read and delete the file even if a process that inherited
    // the handle still has it open.
    pipes.errors = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // Reading from NUL gives end of file at once, so a plug-in that reads standard input does not
    // wait for the user.
    pipes.input =
        CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    return pipes.errors != INVALID_HANDLE_VALUE && pipes.input != INVALID_HANDLE_VALUE;
}

std::string ReadErrors(const ChildPipes& pipes)
{
    std::ifstream file(pipes.errorPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A job that ends every process in it when it is closed: what the child and
// the plug-in start goes with it.
HANDLE OpenChildJob()
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // The limit acts when the job's last handle closes. This handle is not inheritable, so the
    // child holds no copy that would keep the job alive.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

std::string ProcessName(DWORD id)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    // Stays as it is when the process ended before the snapshot was taken.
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
    // The Windows structure ends in an array of one id; the 255 behind it make room for 256.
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

}  // namespace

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
    // The timeout is not passed on, since the parent enforces it. A memory limit of 512 is written
    // as 512, without decimals.
    std::string command = QuoteCommandLineArgument(OwnPath()) + " --run-child " + test
                          + (options.trace ? " --trace" : "") + " --memory-limit " + limit + " "
                          + QuoteCommandLineArgument(options.plugin);
    if (!options.script.empty())
        command += " " + QuoteCommandLineArgument(options.script);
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
    // Starts suspended so that the child is in the job before its first instruction; a process
    // started earlier than that would escape the job.
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &startup, &process);
    if (started) {
        if (job != nullptr)
            AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
    }
    // While the parent held a write end, the pipe would not report itself closed after the child's
    // end.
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
    // Handles the complete lines in pending and leaves a partial one for the next read. With
    // "a\nb" pending, takeLines(false) handles "a" and keeps "b"; takeLines(true) handles both, as
    // no more text will come.
    auto takeLines = [&](bool all) {
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos || (all && !pending.empty())) {
            const std::string text = end == std::string::npos ? pending : pending.substr(0, end);
            pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
            const ChildLine line = ParseChildLine(text);
            // A result line that names another test does not count and is shown like other output.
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
    // Restarted by whatever the child writes, so the timeout limits the silence between two
    // outputs and not the length of the test.
    DWORD lastActivity = GetTickCount();
    const DWORD timeoutMs = static_cast<DWORD>(options.timeout * 1000);
    char buffer[8192];
    for (;;) {
        DWORD available = 0;
        // Peeking first keeps ReadFile from blocking on an empty pipe, which would stop the
        // watchdog below.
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
        // Both tests are needed: a process the plug-in started may hold the pipe open after the
        // child has ended, and the child may close the pipe before it ends.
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
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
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
    // Has to come before the job is closed, which ends these processes. After a timeout the child
    // was cut off in mid-test, so nothing can be said to have outlived the unload.
    const std::string left = timedOut ? std::string() : ProcessesLeft(job, process.dwProcessId);
    // Closing the job ends whatever is left in it.
    CloseIf(job);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseIf(pipes.outputRead);
    const std::string errors = ReadErrors(pipes);
    DeleteFileA(pipes.errorPath.c_str());
    // A leftover process turns even a pass into a failure; an earlier failure keeps its own text
    // in front.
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
    // Reached when the child ended by itself without a result line for this test.
    failed.detail = DescribeChildEnd(exitCode, lastStep, errors) + (left.empty() ? "" : "; " + left);
    return failed;
}

namespace {

// The child's lines to the checker go here, not through the runtime's
// stdout, which a plug-in may print to as well.
HANDLE protocol = INVALID_HANDLE_VALUE;

// Writes straight to the handle with no runtime buffer between, so a line sent just before
// TerminateProcess still arrives. RunChild must have set protocol first.
void PrintLine(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(protocol, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

void ShowChildLine(const ChildLine& line, bool trace)
{
    if (!trace)
        return;
    const char* head = line.kind == ChildLineKind::Step    ? "  call: "
                       : line.kind == ChildLineKind::Trace ? "  trace: "
                                                           : "  output: ";
    std::fprintf(stdout, "%s%s\n", head, line.text.c_str());
}

void RunChild(const std::string& name, const RunOptions& options)
{
    // An error box would hold the child until the timeout, with nobody to dismiss it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ReportFault);
    // A plug-in's fault ends the child, and ReportFault tells the driver.
    SetFaultGuardActive(false);
    SetAppInstance(GetModuleHandleA(nullptr));
    // What the plug-in prints goes with its standard error, where the
    // checker reads it when the child ends.
    // A copy: the runtime closes the handle it moves stdout from.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &protocol, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    // Text still buffered must leave before the descriptor changes its target.
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
    // _dup2 moves the C runtime's stdout; this moves the handle for code that asks Windows for it.
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    const TestResult result = RunTestHere(name, options, PrintLine);
    PrintLine(ResultLine(result));
    // The plug-in is gone; nothing of it may run at the process's end.
    TerminateProcess(GetCurrentProcess(), 0);
    // Keeps the [[noreturn]] promise, as TerminateProcess is an ordinary function to the compiler.
    for (;;)
        Sleep(INFINITE);
}
