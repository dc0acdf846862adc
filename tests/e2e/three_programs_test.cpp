// Kalvos.exe, kalvos-run.exe and kalvos-check.exe --run on the same plug-ins:
// each program must take or refuse a plug-in alike (Kalvos.exe refuses with
// a box, or a DLL without entry points with its status text), and a plug-in
// that asks the services with hostile arguments must get the same answers in
// all three. Each plug-in lies in a folder of its own beside the program
// folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/kalvos_process.h"

namespace {

struct ProgramRun {
    DWORD exitCode = STILL_ACTIVE;
    std::string output;  // standard output and error together
};

// Runs folder\program with arguments, its output read from one pipe.
ProgramRun RunProgram(const std::string& folder, const char* program, const std::string& arguments)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = write;
    std::string commandLine = "\"" + folder + program + "\" " + arguments;
    PROCESS_INFORMATION process = {};
    ProgramRun run;
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                        &startup, &process);
    CloseHandle(write);
    if (!started) {
        CloseHandle(read);
        ADD_FAILURE() << "could not start " << commandLine;
        return run;
    }
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0)
        run.output.append(chunk, got);
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(read);
    return run;
}

// The reply lines "dN: ..." of a program's output, in order; the checker's
// trace quotes them.
std::vector<std::string> Replies(const std::string& output)
{
    std::vector<std::string> replies;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t traced = line.find("trace: reply \"");
        if (traced != std::string::npos && line.size() > traced + 15 && line.back() == '"')
            line = line.substr(traced + 14, line.size() - traced - 15);
        if (line.size() > 3 && line[0] == 'd' && line.find(": ") != std::string::npos
            && line.find_first_not_of("0123456789", 1) == line.find(": "))
            replies.push_back(line);
    }
    return replies;
}

struct PluginCase {
    const char* name;
    std::vector<const char*> files;  // fixtures; the first is the plug-in
    const char* commands;            // the script's command lines
    bool usable;                     // every program takes it
    const char* cause;               // a refusal's cause, as the host and kalvos-run name it
    // How Kalvos.exe refuses it without a box: the status text it leaves.
    const char* refusedStatus = "";
};

const PluginCase kCases[] = {
    {"dependency_beside", {"mistakes/helper_import.dll", "mistakes/checker_helper.dll"}, "hello\r\n", true, ""},
    {"dependency_missing", {"mistakes_alone/helper_import.dll"}, "hello\r\n", false, "checker_helper.dll"},
    {"wide_64_bit", {"mistakes/mistake_64bit.dll"}, "hello\r\n", false, "64-bit"},
    {"no_entry_points", {"fx_none.dll"}, "hello\r\n", false, "exports no KalvosH_Command",
     "The line is dropped: the DLL exports no KalvosH_Command."},
    {"older_generation", {"fx_older.dll"}, "hello\r\n", true, ""},
    {"hostile_arguments", {"fx_answers.dll"}, "answers\r\ncanvas\r\nanswers\r\n", true, ""},
};

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// A copy of the program folder with the two console programs, and an empty
// folder "plugin" in it for the plug-in and its script.
std::string ProgramsFolder(const std::string& name)
{
    const std::string folder = CopyProgramFolder(name.c_str());
    for (const char* program : {"kalvos-run.exe", "kalvos-check.exe"})
        CopyFileA(ProgramPath(program).c_str(), (folder + program).c_str(), FALSE);
    CreateDirectoryA((folder + "plugin").c_str(), nullptr);
    return folder;
}

struct ConsoleRuns {
    ProgramRun runner;
    ProgramRun checker;
};

// kalvos-run on the script, and the checker's script test on the plug-in with it.
ConsoleRuns RunConsolePrograms(const std::string& folder, const std::string& plugin, const std::string& script)
{
    return {
        RunProgram(folder, "kalvos-run.exe", "\"" + script + "\""),
        RunProgram(folder, "kalvos-check.exe", "--run --trace --filter script \"" + plugin + "\" \"" + script + "\"")};
}

// The runner's replies are the host's; the checker's script test runs the
// script several times, its first pass being the same lines.
void ExpectSameReplies(const std::vector<std::string>& replies, const std::string& checkerOutput)
{
    const std::vector<std::string> checked = Replies(checkerOutput);
    ASSERT_GE(checked.size(), replies.size()) << checkerOutput;
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(checked[i], replies[i]);
}

class ThreePrograms : public testing::TestWithParam<PluginCase> {};

TEST_P(ThreePrograms, GiveOneVerdictAndTheSameServiceAnswers)
{
    const PluginCase& c = GetParam();
    const std::string folder = ProgramsFolder(std::string("three-") + c.name);
    const std::string pluginFolder = folder + "plugin\\";
    for (const char* file : c.files)
        ASSERT_TRUE(CopyFileA(FixturePath(file).c_str(), (pluginFolder + FileName(file)).c_str(), FALSE)) << file;
    const std::string plugin = pluginFolder + FileName(c.files[0]);
    const std::string script = pluginFolder + "run.kvs";
    WriteFileBytes(script, plugin + "\r\nKalvos Script Commands\r\n" + c.commands);

    const auto [runner, checker] = RunConsolePrograms(folder, plugin, script);
    EXPECT_EQ(runner.exitCode == 0, c.usable) << runner.output;
    EXPECT_EQ(checker.exitCode == 0, c.usable) << checker.output;
    if (*c.cause != '\0')
        EXPECT_NE(runner.output.find(c.cause), std::string::npos) << runner.output;

    KalvosProcess kalvos = StartKalvos(folder, "\"" + script + "\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    HWND box = BoxShownOnceSettled(kalvos);
    if (*c.refusedStatus != '\0') {
        EXPECT_EQ(box, nullptr) << BoxText(box);
        EXPECT_EQ(WaitForStatus(window, c.refusedStatus), c.refusedStatus);
    } else
        EXPECT_EQ(box == nullptr, c.usable) << (box != nullptr ? BoxText(box) : std::string());
    if (box != nullptr) {
        if (*c.cause != '\0')
            EXPECT_NE(BoxText(box).find(c.cause), std::string::npos) << BoxText(box);
        PressButton(box, IDOK);
        WaitUntilGone(box);
    }

    const std::vector<std::string> replies = Replies(runner.output);
    if (!replies.empty()) {
        ExpectSameReplies(replies, checker.output);
        EXPECT_EQ(WaitForStatus(window, replies.back()), replies.back());
    }
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ThreePrograms, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

// One plug-in, scripts whose lines the three programs must read alike: the
// same command lines sent (the same replies), and the same verdict on a
// script that ends early at a NUL byte with a line after it.
struct ScriptCase {
    const char* name;
    std::string afterLibrary;  // the script after its library line
    bool usable;
    const char* said;                    // what each program says of a script it refuses
    const char* libraryEnding = ".dll";  // of the library line, after the plug-in's name
};

const ScriptCase kScriptCases[] = {
    {"comments_and_blank_lines",
     "\r\n comment\r\nKalvos Script Commands\r\n\r\n say skipped\r\nsay one\n\n\rsay two   \r\n", true, ""},
    {"library_line_alone", "\r\n", true, ""},
    {"nul_then_padding", std::string("\r\nKalvos Script Commands\r\nsay one\r\n\0\0  \r\n \r\n", 44), true, ""},
    {"nul_then_line", std::string("\r\nKalvos Script Commands\r\nsay one\r\n\0say two\r\n", 45), false,
     "The script ended early."},
    {"library_line_without_extension", "\r\nKalvos Script Commands\r\nsay one\r\n", false,
     "The DLL specified in the script omits the file extension.", ""},
    {"library_line_with_another_extension", "\r\nKalvos Script Commands\r\nsay one\r\n", false,
     "The DLL specified in the script has the wrong file extension.", ".dl_"},
};

class ThreeProgramsScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(ThreeProgramsScript, ReadTheScriptAlike)
{
    const ScriptCase& c = GetParam();
    const std::string folder = ProgramsFolder(std::string("three-script-") + c.name);
    const std::string plugin = folder + "plugin\\fx_runner.dll";
    ASSERT_TRUE(CopyFileA(FixturePath("fx_runner.dll").c_str(), plugin.c_str(), FALSE));
    const std::string script = folder + "plugin\\run.kvs";
    WriteFileBytes(script, folder + "plugin\\fx_runner" + c.libraryEnding + c.afterLibrary);

    const auto [runner, checker] = RunConsolePrograms(folder, plugin, script);
    EXPECT_EQ(runner.exitCode == 0, c.usable) << runner.output;
    EXPECT_EQ(checker.exitCode == 0, c.usable) << checker.output;
    if (*c.said != '\0') {
        EXPECT_NE(runner.output.find(c.said), std::string::npos) << runner.output;
        EXPECT_NE(checker.output.find(c.said), std::string::npos) << checker.output;
    }

    KalvosProcess kalvos = StartKalvos(folder, "\"" + script + "\"");
    HWND window = WaitForMainWindow(kalvos);
    ASSERT_NE(window, nullptr);
    HWND box = BoxShownOnceSettled(kalvos);
    EXPECT_EQ(box == nullptr, c.usable) << (box != nullptr ? BoxText(box) : std::string());
    if (box != nullptr) {
        EXPECT_NE(BoxText(box).find(c.said), std::string::npos) << BoxText(box);
        PressButton(box, IDOK);
        WaitUntilGone(box);
    }

    // Every program sent the same lines; the checker refuses a script that
    // ends early before it sends any.
    const std::vector<std::string> replies = Replies(runner.output);
    if (c.usable) {
        ASSERT_FALSE(replies.empty()) << runner.output;
        ExpectSameReplies(replies, checker.output);
    }
    if (!replies.empty())
        EXPECT_EQ(WaitForStatus(window, replies.back()), replies.back());
    EXPECT_EQ(CloseAndWait(kalvos), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ThreeProgramsScript, testing::ValuesIn(kScriptCases),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
