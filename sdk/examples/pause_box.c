/* pause_box: the box that can stop a running script.
 *   arm MATCH   after every command whose reply contains MATCH, the host asks
 *               Yes (go on, keep asking), No (go on, stop asking) or Cancel
 *               (stop asking and stop the script)
 *   disarm      no more boxes
 *   say WORDS   replies the words
 * The host borrows the box's texts: they must stay valid while it is armed,
 * so the match is copied into a static buffer. */
#include <stdio.h>
#include <string.h>

#include "kalvos_plugin.h"

static HostServiceTable* host;
static char match[KALVOS_TEXT_SIZE];
static char reply[KALVOS_TEXT_SIZE];

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    host = services;
    block->title = "Pause box example";
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    int i;
    if (strcmp(words[0], "arm") == 0 && count == 2) {
        snprintf(match, sizeof match, "%s", words[1]);
        host->SetPauseBox(match, "Pause box example", "The reply names the match. Go on with the script?");
        return NULL;
    }
    if (strcmp(words[0], "disarm") == 0 && count == 1) {
        host->ClearPauseBox();
        return NULL;
    }
    if (strcmp(words[0], "say") == 0 && count >= 2) {
        reply[0] = '\0';
        for (i = 1; i < count; ++i) {
            if (strlen(reply) + strlen(words[i]) + 2 > sizeof reply)
                break;
            if (i > 1)
                strcat(reply, " ");
            strcat(reply, words[i]);
        }
        return reply; /* the host looks for the match in this reply */
    }
    return "Unknown command: try arm MATCH, disarm or say WORDS";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void) { return NULL; }
