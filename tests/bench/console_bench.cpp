// Console appends through the real host: one command of fx_console_writer
// appends 1,000, 10,000 and 100,000 lines through slot 51 while the console
// is visible, beside the floor of 100 bare appends straight to the
// control, one EM_REPLACESEL a line. Each round runs them side by side; the
// figures are the medians of the rounds. Then, with 10 MB in the console,
// the time a key typed into the input box and a line scrolled in the
// console take to be handled and painted. The bare floor is per line, as a
// plug-in writing straight to the control pays.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/services/runtime_text.h"
#include "host/shell/console_window.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "tests/bench/bench_timing.h"
#include "tests/support/test_files.h"

namespace {

// Rounds and line counts; a smaller run (rounds, then a divisor of the
// counts) only shows that the benchmark works.
int rounds = 3;
int counts[] = {1000, 10000, 100000};
int bareLines = 100;
int fillLines = 200000;

HWND Console() { return GetDlgItem(mainWindow, IDC_CONSOLE); }

// A fresh load, so every run starts with an empty console.
bool Reload()
{
    UnloadPlugin();
    SettleWindow(mainWindow);
    const std::string path = FixturePath("fx_console_writer.dll");
    if (LoadPlugin(path.c_str(), 0) != 1) {
        fprintf(OriginalStream(1), "%s did not load\n", path.c_str());
        return false;
    }
    SettleWindow(mainWindow);
    return true;
}

// One command, up to the moment its last line is in the control and painted.
double AppendRun(int count)
{
    char line[64];
    snprintf(line, sizeof line, "lines %d", count);
    double start = Seconds();
    SendCommand(line);
    FlushConsoleWindow();
    UpdateWindow(Console());
    return Seconds() - start;
}

double BareAppends()
{
    HWND console = Console();
    char line[32];
    double start = Seconds();
    for (int i = 1; i <= bareLines; ++i) {
        snprintf(line, sizeof line, "\r\nline %d", i);
        const int end = GetWindowTextLengthA(console);
        SendMessageA(console, EM_SETSEL, end, end);
        SendMessageA(console, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
        SendMessageA(console, EM_SCROLLCARET, 0, 0);
        UpdateWindow(console);
    }
    return Seconds() - start;
}

struct Handling {
    double step;   // the message itself
    double paint;  // the paints and messages it leaves behind
};

// Handles one key or scroll step as the message loop would and paints.
Handling Handled(HWND window, UINT message, WPARAM wParam)
{
    double start = Seconds();
    SendMessageA(window, message, wParam, 0);
    double handled = Seconds();
    SettleWindow(mainWindow);
    UpdateWindow(window);
    return {handled - start, Seconds() - handled};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        rounds = std::max(1, atoi(argv[1]));
    if (argc > 2) {
        const int divisor = std::max(1, atoi(argv[2]));
        for (int& count : counts)
            count = std::max(1, count / divisor);
        bareLines = std::max(1, bareLines / divisor);
        fillLines = std::max(1, fillLines / divisor);
    }
    // As Kalvos.exe runs: a plug-in's printf goes to the console. This
    // program's own text waits until the runs are done.
    StartRuntimeText(PostRuntimeTextArrived);
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        StopRuntimeText();
        fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    ShowWindow(mainWindow, SW_SHOW);
    std::vector<double> runs[std::size(counts)];
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        if (!Reload())
            return 1;
        bare.push_back(BareAppends());
        for (size_t i = 0; i < std::size(counts); ++i) {
            if (!Reload())
                return 1;
            runs[i].push_back(AppendRun(counts[i]));
        }
    }
    StopRuntimeText();
    printf("console appends in one command, console visible, medians of %d side-by-side rounds\n", rounds);
    const double bareSeconds = Median(bare);
    printf("bare appends      %6d lines %8.3f s %9.2f us a line\n", bareLines, bareSeconds,
           bareSeconds / bareLines * 1e6);
    for (size_t i = 0; i < std::size(counts); ++i) {
        const double seconds = Median(runs[i]);
        printf("held appends      %6d lines %8.3f s %9.2f us a line (goal <= 5)\n", counts[i], seconds,
               seconds / counts[i] * 1e6);
    }
    printf("%d lines cost %.2f x %d lines (goal <= 12, linear 10)\n", counts[1], Median(runs[1]) / Median(runs[0]),
           counts[0]);

    // 10 MB of console: 200,000 lines of 50 characters.
    if (!Reload())
        return 1;
    char fill[96];
    snprintf(fill, sizeof fill, "lines %d ............................................", fillLines);
    SendCommand(fill);
    FlushConsoleWindow();
    SettleWindow(mainWindow);
    const int length = GetWindowTextLengthA(Console());
    HWND input = GetDlgItem(mainWindow, IDC_INPUT);
    SetFocus(input);
    std::vector<double> keys;
    std::vector<double> scrolls;
    std::vector<double> scrollSteps;
    for (int i = 0; i < 40; ++i) {
        const Handling key = Handled(input, WM_CHAR, 'a' + i % 26);
        keys.push_back(key.step + key.paint);
        const Handling scroll = Handled(Console(), WM_VSCROLL, i % 2 ? SB_LINEUP : SB_PAGEUP);
        scrolls.push_back(scroll.step + scroll.paint);
        scrollSteps.push_back(scroll.step);
    }
    printf("console of %.1f MB: a typed key %.2f ms, a scroll step %.2f ms (goal < 50 each), medians of 40\n",
           length / 1e6, Median(keys) * 1e3, Median(scrolls) * 1e3);
    printf("  of the scroll step: the step %.2f ms, the console's own repaint the rest\n", Median(scrollSteps) * 1e3);

    UnloadPlugin();
    DestroyWindow(mainWindow);
    StopHost();
    return 0;
}
