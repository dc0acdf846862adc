#include "host/script/script_runner.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/plugin/load_failure.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/error_detail.h"
#include "host/script/script_lines.h"
#include "host/script/script_text_notes.h"

// A line quoted in a box is cut to this many characters.
constexpr int kDetailTextLimit = 60;

static void ShowScriptError(UINT textId, const std::string& detail = {})
{
    ShowDetailedBox(IDS_ERROR_CAPTION, textId, detail);
}

// What the script's bytes said, as lines under any error the script gives.
static std::string NotesDetail(const ScriptTextNotes& notes)
{
    std::string detail;
    if (notes.encoding == ScriptEncoding::utf8WithMark)
        AddDetailLine(&detail, FormatResText(IDS_DETAIL_UTF8_MARK));
    else if (notes.encoding == ScriptEncoding::utf16)
        AddDetailLine(&detail, FormatResText(IDS_DETAIL_UTF16));
    // In UTF-16 text every other byte is NUL: the encoding says it all.
    if (notes.nulLine > 0 && notes.encoding != ScriptEncoding::utf16)
        AddDetailLine(&detail, FormatResText(IDS_DETAIL_NUL_LINE, notes.nulLine));
    return detail;
}

static std::string WithNotes(std::string detail, const ScriptTextNotes& notes)
{
    AddDetailLine(&detail, NotesDetail(notes));
    return detail;
}

static bool HasFolder(const char* path) { return strpbrk(path, "\\/:") != nullptr; }

// The DLL line as written and, for a bare name, where the platform and the
// host looked for it.
static std::string LibraryLineDetail(const char* libraryLine)
{
    std::string detail = FormatResText(IDS_DETAIL_DLL_WRITTEN, libraryLine);
    if (!HasFolder(libraryLine)) {
        char current[kTextSize] = "";
        GetCurrentDirectoryA(kTextSize, current);
        AddDetailLine(&detail, FormatResText(IDS_DETAIL_LOOKED_FOR, current, CurrentFolder()));
    }
    return detail;
}

// A library that failed to load, while another build of it worked before:
// the box asks whether to go back to that build.
static void ShowLoadError(UINT textId, std::string detail)
{
    if (!WayBackOffered()) {
        ShowScriptError(textId, detail);
        return;
    }
    detail += "\r\n\r\n" + WayBackQuestion();
    if (ShowDetailedBox(IDS_ERROR_CAPTION, textId, detail, MB_YESNO) == IDYES)
        ChooseWayBack();
}

static void UpdateMainTitle(int loaded, const char* path, int isScript)
{
    FrontEndUpdateTitle(loaded, path, isScript);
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
    std::string detail = FormatResText(IDS_DETAIL_DLL_WRITTEN, path);
    AddDetailLine(&detail, DescribeLoadFailure(path));
    ShowLoadError(IDS_DLL_LOAD_FAILED, detail);
    UpdateMainTitle(0, nullptr, 0);
}

// The break line read from the string table: the text a script's second line must be.
static std::string BreakLine() { return ResText(IDS_BREAK_LINE); }

struct ScriptLines {
    NumberedScriptCursor* cursor;
    const char* scriptName;
    bool stopped;  // a line was not sent, or its pause box stopped the script
};

static void SendLines(void* context)
{
    auto* lines = static_cast<ScriptLines*>(context);
    char* line = nullptr;
    int lineNumber = 0;
    while (NextNumberedScriptLine(lines->cursor, &line, &lineNumber)) {
        SetLogLineOrigin(lines->scriptName, lineNumber);
        if (!SendCommand(line)) {
            lines->stopped = true;
            return;
        }
    }
}

// False when the script stopped early: a wrong break line, or a Cancel.
static bool SendScriptCommands(ScriptStart* start)
{
    if (start->shape == ScriptShape::libraryOnly)
        return true;
    if (start->shape == ScriptShape::wrongBreak) {
        char found[kTextSize];
        CutText(found, kTextSize, start->breakLine, kDetailTextLimit);
        ShowScriptError(IDS_SCRIPT_BREAK_WRONG,
                        WithNotes(FormatResText(IDS_DETAIL_BREAK_LINE, BreakLine().c_str(), found), start->notes));
        return false;
    }
    NumberedScriptCursor* cursor = &start->commands;
    if (!ReserveSessionLines(strlen(cursor->at) + 1)) {
        ShowScriptError(IDS_SCRIPT_MEMORY);
        return false;
    }
    // The log names each line by the script's name and its number.
    ScriptLines lines = {cursor, CurrentFileName(), false};
    StartLogScript();
    // One guard for all the lines: a fault ends the script anyway.
    const bool ran = SendCommandsGuarded(SendLines, &lines);
    // A line that was never sent leaves no origin for the next one.
    SetLogLineOrigin(nullptr, 0);
    return ran && !lines.stopped;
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

static void RunScriptText(ScriptStart* start, const char* path, int reserved)
{
    const ScriptTextNotes& notes = start->notes;
    if (start->shape == ScriptShape::noLine) {
        ShowScriptError(IDS_SCRIPT_NO_LINE, WithNotes(FormatResText(IDS_DETAIL_FILE, path), notes));
        return;
    }
    // The checks before the unload leave a working plug-in in place.
    const char* libraryLine = start->libraryLine;
    if (start->shape == ScriptShape::noExtension || start->shape == ScriptShape::wrongExtension) {
        const UINT error =
            start->shape == ScriptShape::noExtension ? IDS_SCRIPT_NO_EXTENSION : IDS_SCRIPT_WRONG_EXTENSION;
        char found[kTextSize];
        CutText(found, kTextSize, libraryLine, kDetailTextLimit);
        ShowScriptError(error, WithNotes(FormatResText(IDS_DETAIL_NAME_FOUND, found), notes));
        return;
    }
    if (!UnloadPlugin())
        return;
    char tried[kTextSize];
    if (!LoadScriptLibrary(libraryLine, reserved, tried)) {
        // As written and where it was looked for, then why the platform refused it.
        std::string detail = LibraryLineDetail(libraryLine);
        AddDetailLine(&detail, DescribeLoadFailure(tried));
        ShowLoadError(IDS_SCRIPT_DLL_FAILED, WithNotes(detail, notes));
        UpdateMainTitle(0, nullptr, 0);
        return;
    }
    // A fault in its load entry point has let it go, and ends the script.
    if (!IsPluginLoaded())
        return;
    UpdateMainTitle(1, path, 1);
    if (!SendScriptCommands(start))
        return;
    // Lines after a NUL byte were never read: say so once the rest has run.
    if (notes.nulLine > 0)
        ShowDetailedBox(IDS_WARNING_CAPTION, IDS_SCRIPT_ENDS_EARLY, NotesDetail(notes));
}

static void RunScript(const char* path, int reserved)
{
    char* script = nullptr;
    ScriptStart start;
    switch (ReadScriptFile(path, &script, &start)) {
    case readWholeFileNoFile:
        // Before any file was opened there is no path to name.
        ShowScriptError(IDS_SCRIPT_OPEN_FAILED, path[0] != '\0' ? FormatResText(IDS_DETAIL_FILE, path) : "");
        return;
    case readWholeFileNoMemory:
        ShowScriptError(IDS_SCRIPT_MEMORY);
        return;
    }
    // The window shows the status text where it can be seen, not at every line.
    FrontEndHoldStatusText(1);
    RunScriptText(&start, path, reserved);
    FrontEndHoldStatusText(0);
    free(script);
}

int ReadScriptFile(const char* path, char** text, ScriptStart* start)
{
    return ReadScript(path, BreakLine().c_str(), text, start);
}

static void OpenOnce(int reserved)
{
    char path[2 * kTextSize];
    JoinPath(path, sizeof path, CurrentFolder(), CurrentFileName());
    if (IsLibraryName(path))
        OpenLibrary(path, reserved);
    else
        RunScript(path, reserved);
}

void OpenCurrentFile(int reserved)
{
    // The whole opening is one run: its boxes must not start another.
    PluginRun run;
    // A build that fails here may go back, once, to the build that worked.
    OfferWayBack(true);
    OpenOnce(reserved);
    OfferWayBack(false);
    if (WayBackChosen()) {
        OpenOnce(reserved);
        CancelWayBack();
    }
    // Loaded at the end: the build loaded and ran its script without a fault.
    if (IsPluginLoaded())
        KeepBuildThatWorked();
}
