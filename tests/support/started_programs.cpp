/*
 * Puts the test process into a job object, which the programs it starts then join by inheritance,
 * and adds a GoogleTest listener that ends the job's other processes after each test. The job
 * handle is shared by both and stays open on purpose: closing it would end the test program too.
 */
#include "tests/support/started_programs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// This program and all it starts; closing the last handle, at exit, ends them.
HANDLE job;

// JOBOBJECT_BASIC_PROCESS_ID_LIST with room for the ids: indexing its
// one-element array beyond the first would be undefined.
struct ProcessIdList {
    DWORD assigned;
    DWORD listed;
    ULONG_PTR ids[256];
};

void EndStartedPrograms()
{
    ProcessIdList list = {};
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &list, sizeof list, nullptr))
        return;
    for (DWORD i = 0; i < list.listed && i < 256; ++i) {
        const DWORD id = static_cast<DWORD>(list.ids[i]);
        // The test program is a member of its own job and must not end itself.
        if (id == GetCurrentProcessId())
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process == nullptr)
            continue;
        // A wait of zero tells a running process from one that has already exited.
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            fprintf(stderr, "Ending process %lu, which the test left running.\n", static_cast<unsigned long>(id));
            TerminateProcess(process, 1);
            // TerminateProcess returns before the process is gone, so wait up to ten seconds
            // before the next test starts.
            WaitForSingleObject(process, 10000);
        }
        CloseHandle(process);
    }
}

class StartedProgramsEnder : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { EndStartedPrograms(); }
};

}  // namespace

void EndStartedProgramsWithEachTest()
{
    // A second call must not add a second listener.
    if (job != nullptr)
        return;
    job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
        || !AssignProcessToJobObject(job, GetCurrentProcess())) {
        fprintf(stderr, "Programs started by the tests cannot be ended with them (error %lu).\n", GetLastError());
        return;
    }
    // GoogleTest takes ownership of the listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new StartedProgramsEnder);
}
