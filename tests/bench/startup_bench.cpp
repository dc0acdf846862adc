// Start-up to the visible main window, and peak memory once intro.kvs has run,
// of the real Kalvos.exe in a copy of the program folder, beside a bare
// dialog program under the same Wine. The two start in turn, each round side
// by side; the figures are the medians of the rounds' ratios.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/window_search.h"

namespace {

constexpr int kRounds = 15;
constexpr DWORD kTimeoutMs = 20000;

double Milliseconds()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Launch {
    double visibleMs;      // from CreateProcess to the first visible window
    double peakWorkingMb;  // after the window is visible and the program idle
    double peakPrivateMb;
};

struct Program {
    const char* name;
    std::string folder;
    std::string file;
    const char* windowClass;
};

bool LaunchOnce(const Program& program, Launch* launch)
{
    std::string commandLine = "\"" + program.folder + program.file + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    double start = Milliseconds();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, program.folder.c_str(),
                        &startup, &process)) {
        fprintf(stderr, "%s did not start\n", commandLine.c_str());
        return false;
    }
    HWND window = nullptr;
    while (window == nullptr && Milliseconds() - start < kTimeoutMs) {
        window = FindProcessWindow(process.dwProcessId, program.windowClass);
        if (window == nullptr && WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    launch->visibleMs = Milliseconds() - start;
    bool shown = window != nullptr;
    if (shown) {
        // The start-up script has run before the window shows; let it paint.
        WaitForInputIdle(process.hProcess, 5000);
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
        launch->peakWorkingMb = counters.PeakWorkingSetSize / 1048576.0;
        launch->peakPrivateMb = counters.PeakPagefileUsage / 1048576.0;
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        fprintf(stderr, "%s showed no window\n", program.name);
    }
    if (WaitForSingleObject(process.hProcess, kTimeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

std::string ThisProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return FolderOf(path);
}

}  // namespace

int main()
{
    Program kalvos = {"Kalvos.exe", CopyProgramFolder("startup-bench"), "Kalvos.exe", "IconDialog"};
    Program bare = {"bare dialog", ThisProgramFolder(), "bare_dialog.exe", "#32770"};

    Launch warmUp;
    if (!LaunchOnce(kalvos, &warmUp) || !LaunchOnce(bare, &warmUp))
        return 1;
    std::vector<double> visible[2], working[2], privateMb[2], visibleRatio, workingRatio, privateRatio;
    for (int round = 0; round < kRounds; ++round) {
        Launch launches[2];
        // Which starts first alternates, so neither always meets a warmer system.
        int first = round % 2;
        const Program* programs[2] = {&kalvos, &bare};
        if (!LaunchOnce(*programs[first], &launches[first]) || !LaunchOnce(*programs[1 - first], &launches[1 - first]))
            return 1;
        for (int i = 0; i < 2; ++i) {
            visible[i].push_back(launches[i].visibleMs);
            working[i].push_back(launches[i].peakWorkingMb);
            privateMb[i].push_back(launches[i].peakPrivateMb);
        }
        visibleRatio.push_back(launches[0].visibleMs / launches[1].visibleMs);
        workingRatio.push_back(launches[0].peakWorkingMb / launches[1].peakWorkingMb);
        privateRatio.push_back(launches[0].peakPrivateMb / launches[1].peakPrivateMb);
    }

    printf("start-up and memory, medians of %d side-by-side rounds\n", kRounds);
    printf("                       Kalvos.exe  bare dialog  ratio\n");
    printf("visible window (ms)    %10.1f  %11.1f  %5.2f (goal <= 1.15)\n", Median(visible[0]), Median(visible[1]),
           Median(visibleRatio));
    printf("peak working set (MB)  %10.1f  %11.1f  %5.2f (goal <= 1.2)\n", Median(working[0]), Median(working[1]),
           Median(workingRatio));
    printf("peak private (MB)      %10.1f  %11.1f  %5.2f\n", Median(privateMb[0]), Median(privateMb[1]),
           Median(privateRatio));
    return 0;
}
