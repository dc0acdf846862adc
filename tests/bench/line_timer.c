/* A plug-in that times its own lines, for the benchmarks: the performance
 * counter at the start of each command, and when the DLL is let go the
 * number of lines and the time from the first line to the last, in 100 ns
 * steps, written to the file that KALVOS_LINE_TIMES names. "Good" replies "Good"; any other
 * line replies nothing. */
#include <string.h>

#include "sdk/kalvos_plugin.h"

static LARGE_INTEGER first;
static LARGE_INTEGER last;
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
    QueryPerformanceCounter(&last);
    if (lines++ == 0)
        first = last;
    return count > 0 && strcmp(words[0], "Good") == 0 ? "Good" : NULL;
}

static void WriteTimes(void)
{
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("KALVOS_LINE_TIMES", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    char text[64];
    const double seconds = (double)(last.QuadPart - first.QuadPart) / (double)frequency.QuadPart;
    const int size = wsprintfA(text, "%ld %ld", lines, (long)(seconds * 1e7));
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
