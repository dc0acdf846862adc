/* A C helper of the plug-in that is neither static nor declared before. */
#include "kalvos_plugin.h"

int Twice(int value) { return 2 * value; }

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    return Twice(count) > 2 ? words[1] : words[0];
}
