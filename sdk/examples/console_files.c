/* console_files: the text console and the file helpers.
 *   table N   writes the squares of 1 to N to squares.txt, one a line
 *   sum       reads squares.txt back and prints the numbers and their sum
 * The file helpers take msvcrt FILE streams: open them with fopen of a
 * plug-in built with mingw-w64. A relative file name is taken from the
 * host's current folder. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static char reply[KALVOS_TEXT_SIZE];

static const char* WriteTable(int n)
{
    int i, written = 0;
    FILE* file = fopen("squares.txt", "w");
    if (file == NULL)
        return "squares.txt cannot be written";
    for (i = 1; i <= n; ++i) {
        written += host->WriteFileFormatted(file, "%d", i * i);
        written += host->WriteFileText(file, "\n");
    }
    fclose(file);
    /* The counts are the runtime's: a text-mode stream puts CR LF on disk for "\n". */
    sprintf(reply, "%d squares, %d characters written", n, written);
    return reply;
}

static const char* SumTable(void)
{
    double number, sum = 0.0;
    int numbers = 0;
    FILE* file = fopen("squares.txt", "r");
    if (file == NULL)
        return "squares.txt cannot be read: type table N first";
    host->WriteConsoleText(KALVOS_CONSOLE_REPLACE, "squares.txt:");
    /* Numbers are separated by spaces or line ends; null at the end. */
    while (host->ReadFileNumber(&number, file) != NULL) {
        host->WriteConsoleFormatted(KALVOS_CONSOLE_APPEND, "%3d: %g", ++numbers, number);
        sum += number;
    }
    fclose(file);
    sprintf(reply, "sum of %d numbers: %g", numbers, sum);
    host->WriteConsoleText(KALVOS_CONSOLE_APPEND, reply);
    return reply;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    host = services;
    block->title = "Console and files example";
    host->ShowCanvasOrConsole(0); /* the console in place of the output area */
    host->WriteConsoleText(KALVOS_CONSOLE_REPLACE, "Type: table N, then sum");
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "table") == 0 && count == 2)
        return WriteTable(atoi(words[1]));
    if (strcmp(words[0], "sum") == 0 && count == 1)
        return SumTable();
    return "Unknown command: try table N or sum";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void) { return NULL; }
