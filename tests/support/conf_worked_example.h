// The settings and window placement of the configuration file's worked
// example, shared by the native codec tests and the Windows settings tests.
#pragma once

#include <cstring>

#include "host/settings/host_settings.h"

inline HostSettings ExampleSettings()
{
    HostSettings settings = {};
    settings.useEditor = 1;
    std::strcpy(settings.editorCommandLine, "%m");
    std::strcpy(settings.editorFile, "notepad.exe");
    settings.editorFilterIndex = 1;
    std::strcpy(settings.editorFolder, "C:\\WINDOWS\\");
    settings.loadFilterIndex = 1;
    settings.hotKey = 0x0652;
    settings.hangLimitSeconds = kDefaultHangLimitSeconds;
    return settings;
}

inline constexpr WindowPlacement examplePlacement = {100, 80, 420, 360};
