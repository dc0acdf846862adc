// The validator's reference for the static C++ runtime: a plug-in that uses
// the standard library (and so links the unwinder and winpthreads) and
// leaks nothing itself. What a load and an unload of it cost is the runtime's.
#include <string>
#include <vector>

#include "sdk/kalvos_plugin.h"

static std::string reply;

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int, PluginBlock*, HostServiceTable*)
{
    // A library part that can throw links the unwinder; no exception is
    // thrown, as an ordinary load throws none (the first throw of each copy
    // costs a few handles more).
    std::vector<std::string> words = {"runtime", "reference"};
    reply = words.at(1);
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    reply = count > 0 ? std::string(words[0]) : std::string();
    return reply.c_str();
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    reply.clear();
    return nullptr;
}
