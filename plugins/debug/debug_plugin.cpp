// debug: exercises the host's command channel: replies and the pause box.
#include "sdk/kalvos_plugin.h"

#include <cstring>

namespace {

HostServiceTable* services = nullptr;

// The pause box borrows this; an empty match shows the box after every non-empty reply.
const char kEmptyMatch[] = "";

bool IsCommandWord(const char* word)
{
    return std::strcmp(word, "good") == 0 || std::strcmp(word, "bad") == 0 || std::strcmp(word, "stop") == 0;
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* table)
{
    services = table;
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count < 1)
        return nullptr;
    const char* command = words[0];
    if (!IsCommandWord(command))
        return "Error! A wrong token.";
    if (count != 1)
        return "Error! Wrong number of tokens.";
    if (std::strcmp(command, "bad") == 0)
        return "Not ready!";
    if (std::strcmp(command, "stop") == 0)
        services->SetPauseBox(kEmptyMatch, nullptr, nullptr);
    return nullptr;
}
