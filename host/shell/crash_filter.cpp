#include "host/shell/crash_filter.h"

#include <windows.h>

#include <dbghelp.h>

#include <string>

#include "host/base/file_replace.h"
#include "host/base/resource_text.h"
#include "host/plugin/crash_report.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/fault_text.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/thread_faults.h"
#include "host/shell/main_window.h"
#include "host/resources/resource.h"

namespace {

// dbghelp from the system folder only: a planted copy beside the program or
// in the working folder must not run inside a crashing process.
bool WriteMinidump(const std::string& path, EXCEPTION_POINTERS* pointers)
{
    char system[MAX_PATH] = "";
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 16)
        return false;
    lstrcatA(system, "\\dbghelp.dll");
    HMODULE dbghelp = LoadLibraryA(system);
    if (dbghelp == nullptr)
        return false;
    auto writeDump = reinterpret_cast<decltype(&MiniDumpWriteDump)>(
        reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    // Into the sibling first, as every file is saved: a dump that cannot be
    // written whole leaves the previous one in place.
    char sibling[kTextSize];
    if (!ReplacementPath(sibling, sizeof sibling, path.c_str()))
        return false;
    DeleteFileA(sibling);
    bool written = false;
    HANDLE file = CreateFileA(sibling, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writeDump != nullptr && file != INVALID_HANDLE_VALUE) {
        MINIDUMP_EXCEPTION_INFORMATION exception = {GetCurrentThreadId(), pointers, FALSE};
        written =
            writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &exception, nullptr, nullptr)
            != FALSE;
        written = FlushFileBuffers(file) != FALSE && written;
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    written = written && MoveFileExA(sibling, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!written)
        DeleteFileA(sibling);
    return written;
}

std::string DumpPathBeside(const std::string& report)
{
    std::string dump = report;
    size_t dot = dump.find_last_of('.');
    // A dot counts only in the last part of the path: "C:\a.b\report" keeps its folder and becomes
    // "C:\a.b\report.dmp", and "report.txt" becomes "report.dmp".
    if (dot != std::string::npos && dump.find_first_of("\\/", dot) == std::string::npos)
        dump.erase(dot);
    return dump + ".dmp";
}

LONG WINAPI ReportHostFault(EXCEPTION_POINTERS* pointers)
{
    // A thread of the plug-in's own: it ends, and the main window reports it.
    if (NotePluginThreadFault(PluginModule(), pointers)) {
        PostMessageA(mainWindow, WM_PLUGIN_THREAD_FAULT, 0, 0);
        ExitThread(pointers->ExceptionRecord->ExceptionCode);
    }
    // A fault in here, or on a second thread at once, ends the process at once.
    static LONG entered;
    if (InterlockedExchange(&entered, 1) != 0)
        return EXCEPTION_EXECUTE_HANDLER;
    const FaultRecord fault = FaultOf(*pointers->ExceptionRecord);
    const std::string facts = ResText(IDS_HOST_FAULT) + "\r\n" + DescribeException(fault);
    const std::string reportPath = CrashReportPath();
    const bool reported = WriteCrashReport(
        ComposeCrashReport(CrashReportHeading(), facts, ResText(IDS_REPORT_LINES), ReportedSessionLines()));
    const std::string dumpPath = DumpPathBeside(reportPath);
    const bool dumped = WriteMinidump(dumpPath, pointers);

    std::string text = facts + "\r\n\r\n";
    text += FormatResText(reported ? IDS_FAULT_REPORT : IDS_FAULT_NO_REPORT, reportPath.c_str());
    text += "\r\n";
    text += dumped ? FormatResText(IDS_HOST_DUMP, dumpPath.c_str()) : ResText(IDS_HOST_NO_DUMP);
    const std::string caption = ResText(IDS_ERROR_CAPTION);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

// The filter holds for all threads of the process and replaces the one set before.
void InstallCrashFilter() { SetUnhandledExceptionFilter(ReportHostFault); }
