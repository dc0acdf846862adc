// A C++ command entry point whose parameters differ from the prototype: a
// new overload with C++ linkage, which nothing exports.
#include "kalvos_plugin.h"

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int, PluginBlock*, HostServiceTable*) { return nullptr; }

const char* KalvosH_Command(int count, const char* const* words) { return count > 0 ? words[0] : nullptr; }
