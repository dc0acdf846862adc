// The host's side of the plug-in contract: load, unload, send one command.
#pragma once
#include <windows.h>

#include "sdk/kalvos_plugin.h"

extern HMODULE pluginModule;
extern KalvosH_CommandProc commandEntry;
extern int commandNumber;
extern PluginBlock pluginBlock;

int LoadPlugin(const char* path, int reserved);
int UnloadPlugin();
int SendCommand(char* line);
void ShowReply(const char* reply);
void ShowCommandStatus();

inline bool IsPluginLoaded() { return pluginModule != nullptr; }
