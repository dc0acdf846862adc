#include "runner/run_fault.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/base/resource_text.h"
#include "host/plugin/fault_guard.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/thread_faults.h"
#include "host/resources/resource.h"
#include "runner/run_outcome.h"

namespace {

LONG WINAPI ReportRunFault(EXCEPTION_POINTERS* pointers)
{
    // A fault in here, or on a second thread at once, ends the process at once.
    static LONG entered;
    if (InterlockedExchange(&entered, 1) != 0)
        TerminateProcess(GetCurrentProcess(), runExitFaulted);
    const FaultRecord fault = FaultOf(*pointers->ExceptionRecord);
    std::string text;
    if (IsPluginThreadFault(PluginModule(), pointers) || InModule(PluginModule(), fault.address)) {
        // The user's file, not the copy that was mapped for it.
        const char* path = SessionPluginPath();
        const char* name = strrchr(path, '\\');
        text = ResText(IDS_FAULT_CAPTION) + ": " + DescribeThreadFault(name != nullptr ? name + 1 : path, fault);
    } else {
        text = ResText(IDS_HOST_FAULT) + "\r\n" + DescribeException(fault);
    }
    for (std::size_t end; (end = text.find("\r\n")) != std::string::npos;)
        text.replace(end, 2, "\n");
    fflush(stdout);
    text += "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // The plug-in's other threads may hold anything: the run ends here.
    TerminateProcess(GetCurrentProcess(), runExitFaulted);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallRunFaultFilter() { SetUnhandledExceptionFilter(ReportRunFault); }
