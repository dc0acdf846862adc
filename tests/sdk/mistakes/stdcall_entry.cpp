// A C++ load entry point written __stdcall: its definition conflicts with the
// header's cdecl prototype, though the message names only the types.
#include "kalvos_plugin.h"

KALVOS_EXPORT const char* __stdcall KalvosH_Load(int, PluginBlock*, HostServiceTable*) { return nullptr; }

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int, char**) { return nullptr; }
