// A correct C++ plug-in linked without -static: it needs libstdc++-6.dll and
// libgcc_s_dw2-1.dll, which neither the plug-in's folder nor the system has.
#include <string>

#include "sdk/kalvos_plugin.h"

namespace {
std::string reply;
}

const char* KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services) { return nullptr; }

const char* KalvosH_Command(int count, char** words)
{
    reply = std::string("echo ") + words[0];
    return reply.c_str();
}
