// A C++ plug-in with the SDK header whose command entry point takes
// const char* const*: a new overload with C++ linkage, exported by nothing.
#include "sdk/kalvos_plugin.h"

const char* KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services) { return nullptr; }

const char* KalvosH_Command(int count, const char* const* words) { return words[0]; }
