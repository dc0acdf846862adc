/* hello: a complete Kalvos plug-in to start from.
 *   hello [name]   writes a greeting to the console
 *   count          replies with the number of greetings so far
 * Builds as C and as C++. */
#include <stdio.h>
#include <string.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static int greetings;
/* A reply must outlive the call: a static buffer, never a local array. */
static char reply[KALVOS_TEXT_SIZE];

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    host = services;
    greetings = 0;
    block->title = "Hello";
    host->ShowCanvasOrConsole(0);
    host->WriteConsoleText(KALVOS_CONSOLE_REPLACE, "hello.dll is loaded. Type: hello NAME");
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "hello") == 0 && count <= 2) {
        greetings++;
        host->WriteConsoleFormatted(KALVOS_CONSOLE_APPEND, "Hello, %s!", count == 2 ? words[1] : "world");
        return NULL;
    }
    if (strcmp(words[0], "count") == 0 && count == 1) {
        sprintf(reply, "%d greetings", greetings);
        return reply;
    }
    return "Unknown command: try hello NAME or count";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    host = NULL;
    return NULL; /* null agrees to be unloaded */
}
