#include "host/script/script_runner.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/load_failure.h"
#include "host/plugin/plugin_host.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/script_lines.h"

static void ShowScriptError(UINT textId) { ShowResBox(IDS_ERROR_CAPTION, textId, MB_OK); }

static void UpdateMainTitle(int loaded, const char* path, int isScript)
{
    CurrentFrontEnd().updateTitle(loaded, path, isScript);
}

static bool IsLibraryName(const char* path)
{
    const char* extension = nullptr;
    return GetExtension(path, &extension) && lstrcmpiA(extension, "dll") == 0;
}

static void OpenLibrary(const char* path, int reserved)
{
    if (!UnloadPlugin())
        return;
    if (LoadPlugin(path, reserved)) {
        // A fault in its load entry point has already let it go.
        if (IsPluginLoaded())
            UpdateMainTitle(1, path, 0);
        return;
    }
    ShowLoadFailureBox(IDS_DLL_LOAD_FAILED, path);
    UpdateMainTitle(0, nullptr, 0);
}

// The checks before the unload leave a working plug-in in place.
static UINT CheckLibraryLine(const char* libraryLine)
{
    const char* extension = nullptr;
    if (!GetExtension(libraryLine, &extension))
        return IDS_SCRIPT_NO_EXTENSION;
    if (lstrcmpiA(extension, "dll") != 0)
        return IDS_SCRIPT_WRONG_EXTENSION;
    return 0;
}

static void SendScriptCommands(char* cursor)
{
    char* line = nullptr;
    if (!NextScriptLine(&cursor, &line))
        return;
    char breakLine[kTextSize] = "";
    LoadResText(AppInstance(), IDS_BREAK_LINE, breakLine, kTextSize);
    if (strcmp(line, breakLine) != 0) {
        ShowScriptError(IDS_SCRIPT_BREAK_WRONG);
        return;
    }
    while (NextScriptLine(&cursor, &line)) {
        if (!SendCommand(line))
            return;
    }
}

static bool IsRelativePath(const char* path)
{
    if (path[0] == '\\' || path[0] == '/')
        return false;
    return !(path[0] != '\0' && path[1] == ':');
}

// The name goes to the platform as written; only when that fails is a
// relative name tried in the script's own folder, so that a library beside
// its script loads wherever Kalvos was started from. A file that is there
// but failed is not looked for elsewhere. tried: the path that failed last.
static int LoadScriptLibrary(const char* libraryLine, int reserved, char* tried)
{
    lstrcpynA(tried, libraryLine, kTextSize);
    if (LoadPlugin(libraryLine, reserved))
        return 1;
    char besideScript[kTextSize];
    if (!IsRelativePath(libraryLine) || GetFileAttributesA(libraryLine) != INVALID_FILE_ATTRIBUTES
        || !JoinPath(besideScript, sizeof besideScript, CurrentFolder(), libraryLine))
        return 0;
    if (LoadPlugin(besideScript, reserved))
        return 1;
    if (GetFileAttributesA(besideScript) != INVALID_FILE_ATTRIBUTES)
        lstrcpynA(tried, besideScript, kTextSize);
    return 0;
}

static void RunScriptText(char* script, const char* path, int reserved)
{
    char* cursor = script;
    char* libraryLine = nullptr;
    if (!NextScriptLine(&cursor, &libraryLine)) {
        ShowScriptError(IDS_SCRIPT_NO_LINE);
        return;
    }
    if (UINT error = CheckLibraryLine(libraryLine)) {
        ShowScriptError(error);
        return;
    }
    if (!UnloadPlugin())
        return;
    char tried[kTextSize];
    if (!LoadScriptLibrary(libraryLine, reserved, tried)) {
        ShowLoadFailureBox(IDS_SCRIPT_DLL_FAILED, tried);
        UpdateMainTitle(0, nullptr, 0);
        return;
    }
    // A fault in its load entry point has let it go, and ends the script.
    if (!IsPluginLoaded())
        return;
    UpdateMainTitle(1, path, 1);
    SendScriptCommands(cursor);
}

static void RunScript(const char* path, int reserved)
{
    char* script = nullptr;
    int size = 0;
    switch (ReadWholeFile(&script, path, &size, 1)) {
    case readWholeFileNoFile:
        ShowScriptError(IDS_SCRIPT_OPEN_FAILED);
        return;
    case readWholeFileNoMemory:
        ShowScriptError(IDS_SCRIPT_MEMORY);
        return;
    }
    // The window shows the status text where it can be seen, not at every line.
    CurrentFrontEnd().holdStatusText(1);
    RunScriptText(script, path, reserved);
    CurrentFrontEnd().holdStatusText(0);
    free(script);
}

void OpenCurrentFile(int reserved)
{
    // The whole opening is one run: its boxes must not start another.
    PluginRun run;
    char path[2 * kTextSize];
    JoinPath(path, sizeof path, CurrentFolder(), CurrentFileName());
    if (IsLibraryName(path))
        OpenLibrary(path, reserved);
    else
        RunScript(path, reserved);
}
