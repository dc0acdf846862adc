// Script replay through the real host: 100,000 lines of "good" (no reply) and
// of "Good" (a reply each) to debug.dll, beside the floor of as many bare
// status-bar updates with a cached handle, one per line. Each round runs the
// three side by side; the figures are the medians of the rounds. Also counts
// the texts the status bar control itself receives during each script.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/script/current_file.h"
#include "host/script/script_runner.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "host/shell/status_bar.h"
#include "tests/support/test_files.h"

namespace {

// Lines a script and rounds; the command line can give others (a quick run).
int scriptLines = 100000;
int roundCount = 5;
constexpr double kProgressMs = 50;

double Seconds()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string WriteBenchScript(const char* word)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "kalvos-command-bench-" + word + ".kvs";
    std::string script = ProgramPath("debug.dll") + "\r\nKalvos Script Commands\r\n";
    std::string line = std::string(word) + "\r\n";
    script.reserve(script.size() + scriptLines * line.size());
    for (int i = 0; i < scriptLines; ++i)
        script += line;
    WriteFileBytes(path, script);
    return path;
}

// Lets the window paint and handle what the last run left behind, so that
// the next run does not pay for it.
void SettleWindow()
{
    UpdateWindow(mainWindow);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Texts the control receives, counted above the host's own subclass.
WNDPROC statusBarBelow;
int controlTexts;

LRESULT CALLBACK CountTexts(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        ++controlTexts;
    return CallWindowProcA(statusBarBelow, window, message, wParam, lParam);
}

struct ScriptRun {
    double seconds;
    int controlTexts;
};

bool RunScript(const std::string& path, ScriptRun* run)
{
    UnloadPlugin();
    SetCurrentPath(path.c_str());
    controlTexts = 0;
    double start = Seconds();
    OpenCurrentFile(0);
    run->seconds = Seconds() - start;
    run->controlTexts = controlTexts;
    SettleWindow();
    if (IsPluginLoaded() && CommandNumber() == scriptLines + 1)
        return true;
    fprintf(stderr, "%s did not run through: %d commands\n", path.c_str(), CommandNumber() - 1);
    return false;
}

// The floor: one update per line, straight to the control.
double BareUpdates()
{
    HWND bar = StatusBar();
    const char* texts[2] = {"Kalvos Input 1: The Command handler is called.",
                            "Kalvos Input 2: The Command handler is called."};
    double start = Seconds();
    for (int i = 0; i < scriptLines; ++i)
        SetWindowTextA(bar, texts[i & 1]);
    double seconds = Seconds() - start;
    SettleWindow();
    return seconds;
}

struct Figures {
    std::vector<double> ratios;
    std::vector<double> seconds;
    std::vector<double> controlTexts;
};

void Report(const char* word, const Figures& figures)
{
    double ms = Median(figures.seconds) * 1e3;
    double texts = Median(figures.controlTexts);
    printf("script of %-5s %7.3f s  %8.2f us a line  ratio to bare %.3f (goal <= 0.05)\n", word,
           Median(figures.seconds), Median(figures.seconds) / scriptLines * 1e6, Median(figures.ratios));
    printf("  texts the control received: %.0f in %.0f ms, %.2f per 50 ms (goal <= 1, no boxes)\n", texts, ms,
           texts / std::max(1.0, std::ceil(ms / kProgressMs)));
}

}  // namespace

int main(int argc, char** argv)
{
    //   command_bench [ROUNDS [LINES]]
    if (argc > 1)
        roundCount = std::max(1, atoi(argv[1]));
    if (argc > 2)
        scriptLines = std::max(1, atoi(argv[2]));
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    statusBarBelow =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(StatusBar(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountTexts)));
    const char* words[2] = {"good", "Good"};
    std::string scripts[2] = {WriteBenchScript(words[0]), WriteBenchScript(words[1])};

    Figures figures[2];
    std::vector<double> bare;
    for (int round = 0; round < roundCount; ++round) {
        double bareSeconds = BareUpdates();
        bare.push_back(bareSeconds);
        for (int i = 0; i < 2; ++i) {
            ScriptRun run;
            if (!RunScript(scripts[i], &run))
                return 1;
            figures[i].ratios.push_back(run.seconds / bareSeconds);
            figures[i].seconds.push_back(run.seconds);
            figures[i].controlTexts.push_back(run.controlTexts);
        }
    }

    printf("script replay, %d lines, medians of %d side-by-side rounds\n", scriptLines, roundCount);
    printf("bare status updates     %7.3f s  %8.2f us an update\n", Median(bare), Median(bare) / scriptLines * 1e6);
    for (int i = 0; i < 2; ++i)
        Report(words[i], figures[i]);

    UnloadPlugin();
    DestroyWindow(mainWindow);
    StopHost();
    for (const std::string& script : scripts)
        DeleteFileA(script.c_str());
    return 0;
}
