// Script replay through the real host: 100,000 and 1,000,000 lines of "good"
// (no reply) and of "Good" (a reply each) to the line timer, beside two
// floors: a bare replay that reads the same file, splits each line into its
// words and calls the same DLL's command entry, and as many bare status-bar
// updates with a cached handle, one per line. The replay ratio is of the
// time a line that the plug-in itself measures from its first line to its
// last. Each round runs them side by side; the figures are the medians of
// the rounds, with the spread of the replay ratio.
// Also counts the texts the status bar control itself receives during each
// script.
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
#include "tests/bench/bench_timing.h"
#include "tests/bench/line_times.h"
#include "tests/support/test_files.h"

namespace {

// Lines a script and rounds; the command line can give others (a quick run).
int scriptLines = 100000;
int roundCount = 5;
constexpr double kProgressMs = 50;

using TakeTimes = double(__cdecl*)();

// What the timer of the module measured of the lines since the last take.
double TakeNanosecondsPerLine(HMODULE timer)
{
    auto take = reinterpret_cast<TakeTimes>(reinterpret_cast<void*>(GetProcAddress(timer, "LineTimerTake")));
    return take != nullptr ? take() : 0;
}

std::string WriteBenchScript(const char* word)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "kalvos-command-bench-" + word + ".kvs";
    std::string script = BesideThisProgram("line_timer.dll") + "\r\nKalvos Script Commands\r\n";
    std::string line = std::string(word) + "\r\n";
    script.reserve(script.size() + scriptLines * line.size());
    for (int i = 0; i < scriptLines; ++i)
        script += line;
    WriteFileBytes(path, script);
    return path;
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
    double perLine;  // nanoseconds, as the plug-in timed them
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
    run->perLine = TakeNanosecondsPerLine(PluginModule());
    run->controlTexts = controlTexts;
    SettleWindow(mainWindow);
    if (IsPluginLoaded() && CommandNumber() == scriptLines + 1)
        return true;
    fprintf(stderr, "%s did not run through: %d commands\n", path.c_str(), CommandNumber() - 1);
    return false;
}

// The floor: one update per line, straight to the control; past 100,000
// lines the time of 100,000 updates scaled to the lines, since each update
// costs the same and a million take half a minute under Wine.
double BareUpdates()
{
    HWND bar = StatusBar();
    const char* texts[2] = {"Kalvos Input 1: The Command handler is called.",
                            "Kalvos Input 2: The Command handler is called."};
    const int updates = std::min(scriptLines, 100000);
    double start = Seconds();
    for (int i = 0; i < updates; ++i)
        SetWindowTextA(bar, texts[i & 1]);
    double seconds = (Seconds() - start) * scriptLines / updates;
    SettleWindow(mainWindow);
    return seconds;
}

using CommandEntry = const char*(__cdecl*)(int, char**);

// The other floor: the script's lines straight to the plug-in's command
// entry, with nothing of the host between; nanoseconds a line as the
// plug-in timed them.
double BareReplay(const std::string& path, CommandEntry command, HMODULE timer)
{
    TakeNanosecondsPerLine(timer);
    std::string text = ReadFileBytes(path);
    char* cursor = text.data();
    char* end = cursor + text.size();
    int lineNumber = 0, sent = 0;
    char* words[32];
    while (cursor < end) {
        char* line = cursor;
        while (cursor < end && *cursor != '\r' && *cursor != '\n')
            ++cursor;
        char* lineEnd = cursor;
        while (cursor < end && (*cursor == '\r' || *cursor == '\n'))
            ++cursor;
        *lineEnd = '\0';
        if (lineNumber++ < 2)
            continue;  // the library's path and the marker line
        int count = 0;
        for (char* p = line; *p != '\0' && count < 32;) {
            while (*p == ' ')
                ++p;
            if (*p == '\0')
                break;
            words[count++] = p;
            while (*p != '\0' && *p != ' ')
                ++p;
            if (*p == ' ')
                *p++ = '\0';
        }
        if (count > 0) {
            command(count, words);
            ++sent;
        }
    }
    if (sent != scriptLines)
        fprintf(stderr, "the bare replay sent %d lines\n", sent);
    return TakeNanosecondsPerLine(timer);
}

struct Figures {
    std::vector<double> perLine;  // nanoseconds, timed by the plug-in
    std::vector<double> replayRatios;
    std::vector<double> ratios;
    std::vector<double> seconds;
    std::vector<double> controlTexts;
};

void Report(const char* word, const Figures& figures)
{
    double ms = Median(figures.seconds) * 1e3;
    double texts = Median(figures.controlTexts);
    std::vector<double> replay = figures.replayRatios;
    std::sort(replay.begin(), replay.end());
    printf("script of %-5s %7.3f s  %6.0f ns a line in the plug-in  ratio to bare replay %.2f [%.2f, %.2f] "
           "(goal <= 2.5)\n",
           word, Median(figures.seconds), Median(figures.perLine), Median(replay), replay.front(), replay.back());
    printf("  ratio to bare status updates %.3f (goal <= 0.05)\n", Median(figures.ratios));
    printf("  texts the control received: %.0f in %.0f ms, %.2f per 50 ms (goal <= 1, no boxes)\n", texts, ms,
           texts / std::max(1.0, std::ceil(ms / kProgressMs)));
}

// One size of script: rounds of the host beside both floors.
bool MeasureScripts(CommandEntry command, HMODULE timer)
{
    const char* words[2] = {"good", "Good"};
    std::string scripts[2] = {WriteBenchScript(words[0]), WriteBenchScript(words[1])};
    Figures figures[2];
    std::vector<double> bare, replays[2];
    for (int round = 0; round < roundCount; ++round) {
        double bareSeconds = BareUpdates();
        bare.push_back(bareSeconds);
        for (int i = 0; i < 2; ++i) {
            ScriptRun run;
            if (!RunScript(scripts[i], &run))
                return false;
            const double replayPerLine = BareReplay(scripts[i], command, timer);
            replays[i].push_back(replayPerLine);
            figures[i].perLine.push_back(run.perLine);
            figures[i].replayRatios.push_back(run.perLine / replayPerLine);
            figures[i].ratios.push_back(run.seconds / bareSeconds);
            figures[i].seconds.push_back(run.seconds);
            figures[i].controlTexts.push_back(run.controlTexts);
        }
    }

    printf("script replay, %d lines, medians of %d side-by-side rounds [lowest, highest]\n", scriptLines, roundCount);
    printf("bare status updates     %7.3f s  %8.2f us an update\n", Median(bare), Median(bare) / scriptLines * 1e6);
    for (int i = 0; i < 2; ++i) {
        printf("bare replay of %-5s %6.0f ns a line in the plug-in\n", words[i], Median(replays[i]));
    }
    for (int i = 0; i < 2; ++i)
        Report(words[i], figures[i]);
    for (const std::string& script : scripts)
        DeleteFileA(script.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    //   command_bench [ROUNDS [LINES]]: without LINES, 100,000 and 1,000,000
    if (argc > 1)
        roundCount = std::max(1, atoi(argv[1]));
    std::vector<int> sizes = {100000, 1000000};
    if (argc > 2)
        sizes = {std::max(1, atoi(argv[2]))};
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    statusBarBelow =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(StatusBar(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountTexts)));
    HMODULE timer = LoadLibraryA(BesideThisProgram("line_timer.dll").c_str());
    auto command = reinterpret_cast<CommandEntry>(
        reinterpret_cast<void*>(timer != nullptr ? GetProcAddress(timer, "KalvosH_Command") : nullptr));
    if (command == nullptr) {
        fprintf(stderr, "line_timer.dll has no command entry\n");
        return 1;
    }
    for (int size : sizes) {
        scriptLines = size;
        if (!MeasureScripts(command, timer))
            return 1;
    }

    UnloadPlugin();
    FreeLibrary(timer);
    DestroyWindow(mainWindow);
    StopHost();
    return 0;
}
