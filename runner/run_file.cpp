#include "runner/run_file.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/base/file_replace.h"
#include "host/base/resource_text.h"
#include "host/base/session_log.h"
#include "host/base/text_helpers.h"
#include "host/plugin/command_words.h"
#include "host/plugin/plugin_host.h"
#include "host/plugin/shadow_copy.h"
#include "host/resources/resource.h"
#include "host/script/current_file.h"
#include "host/script/script_lines.h"
#include "host/script/script_runner.h"
#include "host/services/picture_file.h"
#include "host/services/runtime_text.h"
#include "runner/console_front_end.h"
#include "runner/input_lines.h"
#include "runner/watchdog.h"

namespace {

void PrintResText(UINT id, const std::string& argument)
{
    const std::string text = FormatResText(id, argument.c_str());
    SettleRuntimeText();
    fflush(stdout);
    fprintf(OriginalStream(1), "%s\n", text.c_str());
    fflush(OriginalStream(1));
}

bool IsScriptName(const char* path)
{
    const char* extension = nullptr;
    return !(GetExtension(path, &extension) && lstrcmpiA(extension, "dll") == 0);
}

// The command lines of a script, in the order the script runner sends them,
// so the watchdog can name the line of a command that hangs.
void PlanScriptLines(const char* path)
{
    char* script = nullptr;
    ScriptStart start;
    if (ReadScriptFile(path, &script, &start) == readWholeFileDone && start.shape == ScriptShape::commands) {
        char* line = nullptr;
        int lineNumber = 0;
        while (NextNumberedScriptLine(&start.commands, &line, &lineNumber))
            PlanCommandLine(line);
    }
    free(script);
}

// After a script's box, what the runner knows of the file: missing, or a folder.
void ExplainMissingFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    fputc('\n', OriginalStream(1));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        PrintResText(IDS_RUN_NO_SUCH_FILE, path);
    else
        PrintResText(IDS_RUN_FOLDER, path);
}

// Sends one line as typed into the input box: at most 259 characters, and a
// line without words is no command. False when the run must stop.
bool SendLine(const std::string& text)
{
    char line[kTextSize];
    lstrcpynA(line, text.c_str(), kTextSize);
    if (CountCommandWords(line) == 0)
        return true;
    PlanCommandLine(line);
    return SendCommand(line) != 0;
}

// Standard input that is a pipe or a file holds more lines; a console or a
// device is a person or nothing, and no run waits for either.
bool InputHoldsLines()
{
    const DWORD type = GetFileType(GetStdHandle(STD_INPUT_HANDLE));
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
}

// Reads standard input as it comes, in binary, so a pipe's lines go out as
// they arrive and neither CR LF nor 0x1A is the runtime's to interpret.
void SendInputLines(RunOutcome* outcome)
{
    if (!InputHoldsLines())
        return;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    InputLines reader;
    reader.maxLine = kTextSize - 1;  // a sent line is cut there anyway
    std::vector<std::string> lines;
    char chunk[4096];
    DWORD got = 0;
    bool more = true;
    while (more && InputWantsMore(reader)) {
        PauseWatchdog();
        more = ReadFile(input, chunk, sizeof chunk, &got, nullptr) && got > 0;
        if (more)
            FeedInput(&reader, chunk, got, &lines);
        else
            EndInput(&reader, &lines);
        for (const std::string& line : lines) {
            if (!SendLine(line))
                return;
        }
        lines.clear();
    }
    if (reader.ended && reader.textAfterNul) {
        PrintResText(IDS_SCRIPT_ENDS_EARLY, "");
        fprintf(OriginalStream(1), "standard input, line %d\n", reader.nulLine);
        fflush(OriginalStream(1));
        outcome->errorShown = true;
    }
}

// A text file replaced only once written whole: a run that cannot save
// leaves an earlier file as it was.
void SaveText(const std::string& path, std::string_view text, UINT failedId, RunOutcome* outcome)
{
    if (ReplaceWholeFile(path.c_str(), static_cast<int>(text.size()), text.data()))
        return;
    PrintResText(failedId, path);
    outcome->outputFailed = true;
}

// The console keeps LF line ends as a plug-in wrote them; the file has the
// platform's CR LF, as a text-mode stream wrote it.
std::string WithCrLf(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

// A run that hangs still leaves its log: the watchdog writes it on its way out.
const std::string* logOnTimeout;

void SaveLogAtTimeout()
{
    if (logOnTimeout != nullptr) {
        std::string_view text = SessionLogText();
        ReplaceWholeFile(logOnTimeout->c_str(), static_cast<int>(text.size()), text.data());
    }
}

void SavePicture(const std::string& path, RunOutcome* outcome)
{
    HRESULT failure = S_OK;
    switch (SaveShownPicture(path.c_str(), PictureFormatOfPath(path.c_str()), &failure)) {
    case pictureSaved:
        return;
    case pictureNotShown:
        PrintResText(IDS_RUN_NO_PICTURE, path);
        break;
    default:
        PrintResText(IDS_RUN_PICTURE_FAILED, path);
        break;
    }
    outcome->outputFailed = true;
}

// A DLL that no command line can reach is told of, not run in silence.
void CheckCommandEntry(RunOutcome* outcome)
{
    if (!IsPluginLoaded() || GetProcAddress(PluginModule(), "KalvosH_Command") != nullptr)
        return;
    PrintResText(IDS_RUN_NO_COMMAND, FileNamePart(SessionPluginPath()));
    outcome->noCommandEntry = true;
}

void RunCommands(const RunOptions& options, RunOutcome& outcome)
{
    if (!IsPluginLoaded() || outcome.errorShown || outcome.cancelled || outcome.faulted)
        return;
    for (const std::string& command : options.commands) {
        if (!SendLine(command))
            return;
    }
    SendInputLines(&outcome);
}

}  // namespace

RunExitCode RunFile(const RunOptions& options)
{
    char path[kTextSize];
    DWORD length = GetFullPathNameA(options.file.c_str(), kTextSize, path, nullptr);
    if (length == 0 || length >= static_cast<DWORD>(kTextSize) || !SetCurrentPath(path)) {
        PrintResText(IDS_RUN_NO_SUCH_FILE, options.file);
        return runExitFailed;
    }
    if (!options.picturesFolder.empty())
        CreateDirectoryA(options.picturesFolder.c_str(), nullptr);
    InstallConsoleFrontEnd(options);
    // The plug-in's stderr is passed on, its last lines kept for a fault's report.
    StartRuntimeErrorsPassed();
    RunOutcome& outcome = CurrentRunOutcome();
    // Only a watchdog names lines; a long script need not be read twice without one.
    if (options.timeoutSeconds > 0 && IsScriptName(path))
        PlanScriptLines(path);
    logOnTimeout = options.logFile.empty() ? nullptr : &options.logFile;
    StartWatchdog(options.timeoutSeconds, runExitTimedOut, StepLabel, SaveLogAtTimeout);
    WatchStep(0);
    OpenCurrentFile(0);
    EndConsoleRunStep();
    // A library's box names its cause itself; a script's box does not.
    if (outcome.errorShown && IsScriptName(path))
        ExplainMissingFile(path);
    CheckCommandEntry(&outcome);
    RunCommands(options, outcome);
    PauseWatchdog();
    // Unloading empties the console and forgets the canvases: save first.
    if (!options.picture.empty())
        SavePicture(options.picture, &outcome);
    if (!options.consoleFile.empty())
        SaveText(options.consoleFile, WithCrLf(CurrentConsoleRecord().text), IDS_RUN_CONSOLE_FAILED, &outcome);
    WatchStep(kUnloadStep);
    if (!UnloadPlugin())
        ForgetPlugin();
    RemovePluginCopies();
    StopWatchdog();
    StopRuntimeText();
    // After the unload, whose boxes belong to the session too.
    if (!options.logFile.empty())
        SaveText(options.logFile, SessionLogText(), IDS_RUN_LOG_FAILED, &outcome);
    fflush(stdout);
    const RunExitCode code = RunExitCodeOf(outcome);
    RemoveConsoleFrontEnd();
    return code;
}
