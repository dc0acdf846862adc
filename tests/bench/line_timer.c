/* A plug-in that times its own lines, for the benchmarks: the processor's
 * time stamp at the start of each command (a few cycles, where the
 * performance counter costs tens of nanoseconds under Wine), turned into
 * seconds by the performance counter read at the first line and at the
 * end; and when the DLL is let go the
 * number of lines and the time from the first line to the last, in 100 ns
 * steps, written to the file that KALVOS_LINE_TIMES names. "Good" replies "Good"; any other
 * line replies nothing. */
#include <string.h>
#include <x86intrin.h>

#include "sdk/kalvos_plugin.h"

static unsigned long long firstStamp;
static unsigned long long lastStamp;
static LARGE_INTEGER firstCount;
static long lines;

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    (void)block;
    (void)services;
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    lastStamp = __rdtsc();
    if (lines++ == 0) {
        firstStamp = lastStamp;
        QueryPerformanceCounter(&firstCount);
    }
    return count > 0 && strcmp(words[0], "Good") == 0 ? "Good" : NULL;
}

/* The stamps' rate from the counter over the whole run since the first line. */
static double SecondsTimed(void)
{
    const unsigned long long nowStamp = __rdtsc();
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const double seconds = (double)(now.QuadPart - firstCount.QuadPart) / (double)frequency.QuadPart;
    if (nowStamp <= firstStamp)
        return 0;
    return seconds * (double)(lastStamp - firstStamp) / (double)(nowStamp - firstStamp);
}

/* Nanoseconds a line since the last take (0 for fewer than two lines). */
KALVOS_EXPORT double KALVOS_CALL LineTimerTake(void)
{
    const double perLine = lines >= 2 ? SecondsTimed() * 1e9 / (double)(lines - 1) : 0;
    lines = 0;
    return perLine;
}

static void WriteTimes(void)
{
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("KALVOS_LINE_TIMES", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    char text[64];
    const int size = wsprintfA(text, "%ld %ld", lines, (long)(SecondsTimed() * 1e7));
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, (DWORD)size, &written, NULL);
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_DETACH && lines > 0)
        WriteTimes();
    return TRUE;
}
