// Start-up to the visible main window, and peak memory once intro.kvs has run,
// of the real Kalvos.exe in a copy of the program folder, beside a bare
// dialog program under the same Wine. They start in turn, each round side by
// side; the figures are the medians of the rounds' ratios.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"
#include "tests/e2e/support/window_search.h"

namespace {

int rounds = 15;  // side-by-side rounds, unless given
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

// Every program starts from a folder of its own in the temporary folder:
// under Wine a program on the unix file system starts about 15 ms later.
std::string CopyToTemp(const std::string& name, const std::string& from, const std::vector<std::string>& files)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kalvos-bench-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "lib").c_str(), nullptr);
    for (const std::string& file : files)
        CopyFileA((from + file).c_str(), (folder + file).c_str(), FALSE);
    return folder;
}

const std::vector<std::string> kalvosFiles = {"Kalvos.exe", "orvane.dll", "lib\\orvane.dll", "Pravix.dll",
                                              "debug.dll",  "intro.kvs",  "manual.htm"};

}  // namespace

// startup_bench [ROUNDS [FOLDER...]]: the Kalvos.exe in each folder (other
// builds, say) runs in every round as well, beside the same bare dialog.
int main(int argc, char** argv)
{
    std::vector<Program> programs = {
        {"Kalvos.exe", CopyProgramFolder("startup-bench"), "Kalvos.exe", "IconDialog"},
        {"bare dialog", CopyToTemp("bare", ThisProgramFolder(), {"bare_dialog.exe"}), "bare_dialog.exe", "#32770"}};
    if (argc > 1)
        rounds = std::max(1, atoi(argv[1]));
    for (int i = 2; i < argc; ++i) {
        std::string folder = argv[i];
        if (folder.back() != '\\')
            folder += '\\';
        programs.push_back({"other Kalvos.exe", CopyToTemp("other" + std::to_string(i - 1), folder, kalvosFiles),
                            "Kalvos.exe", "IconDialog"});
    }
    const size_t count = programs.size();
    const size_t bare = 1;

    Launch warmUp;
    for (const Program& program : programs)
        if (!LaunchOnce(program, &warmUp))
            return 1;
    std::vector<std::vector<double>> visible(count), working(count), privateMb(count);
    std::vector<std::vector<double>> visibleRatio(count), workingRatio(count), privateRatio(count);
    for (int round = 0; round < rounds; ++round) {
        std::vector<Launch> launches(count);
        // Which starts first rotates, so none always meets a warmer system.
        for (size_t step = 0; step < count; ++step) {
            size_t i = (round + step) % count;
            if (!LaunchOnce(programs[i], &launches[i]))
                return 1;
        }
        for (size_t i = 0; i < count; ++i) {
            visible[i].push_back(launches[i].visibleMs);
            working[i].push_back(launches[i].peakWorkingMb);
            privateMb[i].push_back(launches[i].peakPrivateMb);
            visibleRatio[i].push_back(launches[i].visibleMs / launches[bare].visibleMs);
            workingRatio[i].push_back(launches[i].peakWorkingMb / launches[bare].peakWorkingMb);
            privateRatio[i].push_back(launches[i].peakPrivateMb / launches[bare].peakPrivateMb);
        }
    }

    printf("start-up and memory, medians of %d side-by-side rounds\n", rounds);
    for (size_t i = 0; i < count; ++i) {
        if (i == bare)
            continue;
        if (count > 2)
            printf("%s in %s\n", programs[i].name, i == 0 ? "this build" : argv[i]);
        printf("                       Kalvos.exe  bare dialog  ratio\n");
        printf("visible window (ms)    %10.1f  %11.1f  %5.2f (goal <= 1.15)\n", Median(visible[i]),
               Median(visible[bare]), Median(visibleRatio[i]));
        printf("peak working set (MB)  %10.1f  %11.1f  %5.2f (goal <= 1.2)\n", Median(working[i]),
               Median(working[bare]), Median(workingRatio[i]));
        printf("peak private (MB)      %10.1f  %11.1f  %5.2f\n", Median(privateMb[i]), Median(privateMb[bare]),
               Median(privateRatio[i]));
    }
    return 0;
}
