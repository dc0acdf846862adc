#include "host/settings/settings.h"

#include <cstring>

#include "host/resources/resource.h"
#include "host/base/resource_text.h"

static HostSettings hostSettings;

HostSettings* CurrentSettings() { return &hostSettings; }

constexpr WORD kDefaultHotKey = 0x0652;  // Ctrl+Alt+R

void SetDefaultSettings()
{
    hostSettings.useEditor = 1;
    if (!LoadResText(AppInstance(), IDS_EDITOR_TEMPLATE, hostSettings.editorCommandLine, kTextSize))
        hostSettings.editorCommandLine[0] = '\0';
    if (!LoadResText(AppInstance(), IDS_EDITOR_FILE, hostSettings.editorFile, kTextSize))
        hostSettings.editorFile[0] = '\0';
    hostSettings.editorFilterIndex = 1;
    UINT length = GetWindowsDirectoryA(hostSettings.editorFolder, kTextSize - 1);
    if (length == 0 || length >= kTextSize - 1)
        length = 0;
    if (length > 0 && hostSettings.editorFolder[length - 1] != '\\')
        hostSettings.editorFolder[length++] = '\\';
    hostSettings.editorFolder[length] = '\0';
    hostSettings.loadFilterIndex = 1;
    hostSettings.hotKey = kDefaultHotKey;
}

// The configuration file is not read yet: every run starts from the defaults.
void LoadSettings() { SetDefaultSettings(); }

void SaveSettings() {}
