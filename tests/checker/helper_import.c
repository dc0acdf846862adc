/* A correct plug-in that imports a DLL of its own, checker_helper.dll: the
 * host can load it only when that DLL lies beside it. */
#include "sdk/kalvos_plugin.h"

__declspec(dllimport) int HelperValue(void);

const char* KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    return HelperValue() ? NULL : "no helper";
}

const char* KalvosH_Command(int count, char** words) { return NULL; }
