// Reload When Rebuilt: the time from the end of a DLL's write to the first
// reply of its replayed script, in the real Kalvos.exe, beside the floor of
// the same round: the settle time Kalvos waits on purpose plus a Reload of
// the same script started by hand (unload, copy, load and the script's own
// time). The goal is that floor and less than 100 ms more.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/bench_timing.h"
#include "tests/e2e/support/kalvos_process.h"

namespace {

int rounds = 10;  // side-by-side rounds, unless given
constexpr double kSettleMs = 500;  // Kalvos's own settle time
constexpr double kLimitSeconds = 20;
constexpr int kReloadCommand = 3101;

int LoadsLogged(const std::string& log)
{
    const std::string text = ReadFileBytes(log);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Seconds from start until the status bar shows wanted after loads loads
// have been logged; negative when that did not come.
double WaitForReply(HWND window, const std::string& wanted, const std::string& log, int loads, double start)
{
    while (Seconds() - start < kLimitSeconds) {
        if (ItemText(window, 10) == wanted && LoadsLogged(log) >= loads)
            return Seconds() - start;
        Sleep(1);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        rounds = std::max(1, atoi(argv[1]));
    const std::string folder = CopyProgramFolder("rebuild-bench", {"intro.kvs"});
    const std::string work = folder + "work\\";
    CreateDirectoryA(work.c_str(), nullptr);
    const std::string dll = work + "plug.dll";
    const std::string log = folder + "log.txt";
    CopyFileA(FixturePath("fx_build_a.dll").c_str(), dll.c_str(), FALSE);
    WriteFileBytes(work + "plug.kvs", "plug.dll\r\nKalvos Script Commands\r\nversion\r\n");
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("KALVOS_FIXTURE_LOG", log.c_str());
    KalvosProcess kalvos = StartKalvos(folder, "\"" + work + "plug.kvs\"");
    if (WaitForMainWindow(kalvos) == nullptr || WaitForStatus(kalvos.mainWindow, "d1: build A") != "d1: build A") {
        fprintf(stderr, "Kalvos did not start with the script\n");
        return 1;
    }
    std::vector<double> rebuilt, byHand, overheads, ratios;
    const char* builds[] = {"B", "A"};
    for (int round = 0; round < rounds; ++round) {
        const std::string build = builds[round % 2];
        const std::string shown = "d1: build " + std::string(builds[(round + 1) % 2]);
        int loads = LoadsLogged(log) + 1;
        double start = Seconds();
        PostMessageA(kalvos.mainWindow, WM_COMMAND, kReloadCommand, 0);
        const double hand = WaitForReply(kalvos.mainWindow, shown, log, loads, start);

        const std::string fixture = "fx_build_" + std::string(build == "A" ? "a" : "b") + ".dll";
        CopyFileA(FixturePath(fixture.c_str()).c_str(), dll.c_str(), FALSE);
        start = Seconds();
        const double written = WaitForReply(kalvos.mainWindow, "d1: build " + build, log, loads + 1, start);
        if (hand < 0 || written < 0) {
            fprintf(stderr, "round %d: no reply (by hand %.3f s, rebuilt %.3f s)\n", round + 1, hand, written);
            return 1;
        }
        byHand.push_back(1000 * hand);
        rebuilt.push_back(1000 * written);
        overheads.push_back(1000 * written - kSettleMs - 1000 * hand);
        ratios.push_back(1000 * written / (kSettleMs + 1000 * hand));
    }
    CloseAndWait(kalvos);
    const Spread ratio = SpreadOf(ratios);
    printf("write to first reply %.1f ms; Reload by hand %.1f ms; settle %.0f ms\n", Median(rebuilt), Median(byHand),
           kSettleMs);
    printf("beyond settle + Reload: %.1f ms (goal under 100 ms); ratio to settle + Reload %.3f [%.3f-%.3f], %d rounds\n",
           Median(overheads), ratio.median, ratio.low, ratio.high, rounds);
    return 0;
}
