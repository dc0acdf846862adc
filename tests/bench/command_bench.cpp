// Command lines per second through the real host: a script of debug.dll with
// 100,000 "good" lines, against as many bare status-bar updates. Every line
// sets the status text once, so the ratio shows what the channel costs
// beyond that one update.
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/plugin/plugin_host.h"
#include "host/script/script_runner.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "host/shell/status_bar.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kLines = 100000;

double Seconds()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string WriteBenchScript()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "kalvos-command-bench.kvs";
    std::string script = ProgramPath("debug.dll") + "\r\nKalvos Script Commands\r\n";
    script.reserve(script.size() + kLines * 6);
    for (int i = 0; i < kLines; ++i)
        script += "good\r\n";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return "";
    fwrite(script.data(), 1, script.size(), file);
    fclose(file);
    return path;
}

void Report(const char* what, double seconds)
{
    printf("%-34s %8.3f s  %10.0f per second\n", what, seconds, kLines / seconds);
}

}  // namespace

int main()
{
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    std::string script = WriteBenchScript();
    if (script.empty()) {
        fprintf(stderr, "the script could not be written\n");
        return 1;
    }
    SetCurrentPath(script.c_str());

    double start = Seconds();
    OpenCurrentFile(0);
    double scriptSeconds = Seconds() - start;
    if (!IsPluginLoaded() || CommandNumber() != kLines + 1) {
        fprintf(stderr, "the script did not run through: %d commands\n", CommandNumber() - 1);
        return 1;
    }

    start = Seconds();
    for (int i = 0; i < kLines; ++i)
        ShowCommandStatus();
    double formattedSeconds = Seconds() - start;

    start = Seconds();
    for (int i = 0; i < kLines; ++i)
        SetStatusText("Kalvos Input 1: The Command handler is called.");
    double bareSeconds = Seconds() - start;

    Report("script command lines", scriptSeconds);
    Report("ShowCommandStatus", formattedSeconds);
    Report("bare status text (cached handle)", bareSeconds);
    printf("script line / bare status update: %.2f\n", scriptSeconds / bareSeconds);

    UnloadPlugin();
    DestroyWindow(mainWindow);
    StopHost();
    DeleteFileA(script.c_str());
    return 0;
}
