// The two fixed tables of host functions handed to plug-ins, and the reset
// of the service state when a plug-in goes.
#pragma once
#include "sdk/kalvos_plugin.h"

extern HostServiceTable hostServiceTable;
extern GraphicsFunctionGroup graphicsFunctionGroup;

// After an unload: every piece of service state back to its start value.
void ResetServices();
