/* Each typical mistake in a plug-in's entry point, compiled against the SDK
 * header: every one must fail to compile. Pick one with -D. */
#include "kalvos_plugin.h"

#if defined(MISTAKE_WINAPI)
const char* WINAPI KalvosH_Command(int count, char** words) { return 0; }
#elif defined(MISTAKE_STDCALL)
const char* __stdcall KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services) { return 0; }
#elif defined(MISTAKE_RESULT)
int KalvosH_Command(int count, char** words) { return 0; }
#elif defined(MISTAKE_PARAMETER)
const char* KalvosH_Load(int reserved, PluginBlock* block, GraphicsFunctionGroup* services) { return 0; }
#elif defined(MISTAKE_END_RESULT)
const char* KalvosH_End(void) { return 0; }
#else
#error "name a mistake"
#endif
