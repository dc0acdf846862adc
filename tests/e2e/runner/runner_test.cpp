// kalvos-run.exe as a CI job runs it: without a display, its output to pipes
// and files, its exit code checked. Every case runs the real program on real
// plug-ins in a folder of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/base/window_geometry.h"
#include "tests/e2e/support/pravix_data.h"
#include "tests/support/picture_files.h"
#include "tests/support/started_programs.h"
#include "tests/support/test_files.h"

namespace {

// The comma expression is there for its left side: the call is made during static initialization,
// before the first test runs, and the constant only gives it a place at namespace scope.
const bool endsStartedPrograms = (EndStartedProgramsWithEachTest(), true);

// What one run of the runner left behind. An exitCode still at STILL_ACTIVE (259) means that the
// program did not start or had not ended when the wait ran out, so it fails every check for a code
// from 0 to 6.
struct RunnerRun {
    DWORD exitCode;
    std::string out;
    std::string err;
};

// Sets up the folder a test works in: a fixed name under the temp folder, emptied, then filled
// with the runner, its plug-ins and its scripts. The path ends in a backslash, so callers append a
// file name directly. Asking for the same name again wipes what the earlier run left there.
std::string Folder(const char* name)
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kalvos-run-" + name + "\\";
    // On a second use the folder already exists and this call fails without changing anything; the
    // emptying after it is what gives the fresh start, so the order of the two matters.
    CreateDirectoryA(folder.c_str(), nullptr);
    EmptyFolder(folder);
    for (const char* file : {"kalvos-run.exe", "Pravix.dll", "debug.dll", "stereo.dll", "intro.kvs", "stereo.kvs",
                             "plot.dll", "plot.kvs", "oldtext.dll", "oldtext.kvs"})
        CopyFileA(ProgramPath(file).c_str(), (folder + file).c_str(), FALSE);
    CopyFileA(FixturePath("fx_runner.dll").c_str(), (folder + "fx_runner.dll").c_str(), FALSE);
    return folder;
}

// Collects everything written to the pipe, blocking until ReadFile fails, which happens once the
// last write handle is closed. The caller must therefore have closed its own copy of the write end
// first. Each chunk is appended by its byte count, so NUL bytes in the output are kept.
std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    return text;
}

// Opens a file whose handle a child process can inherit, for use as one of its standard handles.
// The caller closes the handle.
HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition)
{
    // The third member, bInheritHandle, is what lets CreateProcess pass the handle on; the null
    // descriptor asks for default security.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs folder\kalvos-run.exe with arguments in folder. Standard input is the
// file input.txt holding input; standard output is a pipe, or the file
// stdout.txt when outToFile; standard error is a pipe.
RunnerRun RunRunner(const std::string& folder, const std::string& arguments, const std::string& input = "",
                    bool outToFile = false)
{
    // outRead stays null when the output goes to a file. The later steps test it to know whether
    // there is a pipe to read and to close.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (outToFile)
        outWrite = InheritableFile(folder + "stdout.txt", GENERIC_WRITE, CREATE_ALWAYS);
    else
        CreatePipe(&outRead, &outWrite, &inherit, 0);
    // CreatePipe makes both ends inheritable here, so the read ends are taken out of inheritance
    // below. The child should hold only the ends it writes to.
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    if (outRead != nullptr)
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Written even when input is empty: the runner then meets the end of its standard input at
    // once instead of sharing the input of the test program.
    WriteFileBytes(folder + "input.txt", input);
    HANDLE in = InheritableFile(folder + "input.txt", GENERIC_READ, OPEN_EXISTING);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Without this flag CreateProcess ignores the three handles set below. They also need the TRUE
    // for inheritance in the call.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    // The program path is quoted because a temp path may hold spaces. The arguments go in as they
    // are, so a caller quotes its own, as in --command \"say x\".
    std::string commandLine = "\"" + folder + "kalvos-run.exe\" " + arguments;
    PROCESS_INFORMATION process = {};
    RunnerRun run = {STILL_ACTIVE, "", ""};
    // The folder is the child's current directory, so plain names such as console.txt are found
    // and written there. The null environment hands down this process's own, which is how the
    // KALVOS_RUNNER_ variables set by some tests reach the plug-in.
    const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                        &startup, &process);
    // These copies of the write ends must be closed before reading starts. While this process held
    // one open, the pipe would never end and ReadAll would wait forever, even after the runner had
    // exited.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(in);
    if (!started) {
        ADD_FAILURE() << "could not start " << commandLine;
        return run;
    }
    // The two pipes are drained at the same time. Read one after the other, a runner that filled
    // the buffer of the unread pipe would block in its write, and the read of the first pipe would
    // never end.
    std::thread errReader([&] { run.err = ReadAll(errRead); });
    if (outRead != nullptr)
        run.out = ReadAll(outRead);
    // The thread writes run.err through a reference, so it has to be finished before run is
    // returned and before errRead is closed.
    errReader.join();
    // The end of the pipes is not yet the end of the process, so its exit is awaited before the
    // code is read. After 60 seconds the wait gives up and the code reads as STILL_ACTIVE.
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (outRead != nullptr)
        CloseHandle(outRead);
    CloseHandle(errRead);
    // Read only after the wait, when the runner has written all it will write to the file.
    if (outToFile)
        run.out = ReadFileBytes(folder + "stdout.txt");
    return run;
}

std::string Script(const std::string& folder, const char* name, const std::string& commands,
                   const char* library = "fx_runner.dll")
{
    WriteFileBytes(folder + name, std::string(library) + "\r\nKalvos Script Commands\r\n" + commands);
    return name;
}

TEST(E2ERunner, IntroScriptWithoutDisplayPrintsTheConsoleAndWritesData)
{
    // With no buffer the call returns the size it would need, counting the closing NUL, so 0 means
    // that the variable is not set.
    ASSERT_EQ(GetEnvironmentVariableA("DISPLAY", nullptr, 0), 0u) << "this test runs without a display";
    std::string folder = Folder("intro");
    RunnerRun run = RunRunner(folder, "intro.kvs");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "m = 80,  h =  0.10000,  r = 0.1000,  N = 10\r\n"
                       "m = 80,  h =  0.10000,  r = 0.0100,  N = 10\r\n"
                       "File saved.\r\n");
    EXPECT_EQ(run.err, "");
    // The values are those of the second console line, r = 0.0100 with m = 80 and N = 10: the file
    // holds the later of the two results.
    EXPECT_EQ(ReadFileBytes(folder + "data"), ExpectedPravixData(80, 0.01, 10));
}

// Shows the order in which commands are sent: the script's first, then each --command in the order
// given, then standard input, although the options stand before the file name. The script's four
// lines take numbers 1 to 4, the options 5 and 6, and the input 7 to 9. Only "say" and "count"
// reply, so the writes appear as bare text, and "count a b c" answers 4 because its own word
// counts.
TEST(E2ERunner, RepliesConsoleAndCommandLinesInOrder)
{
    std::string folder = Folder("order");
    Script(folder, "order.kvs", "say from script\r\nwrite one\r\nreplace two\r\nwrite three\r\n");
    RunnerRun run =
        RunRunner(folder, "--command \"say first option\" --command \"count a b c\" --console console.txt order.kvs",
                  "say from input\r\n\r\n   \ncount x\nsay last line without end");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "d0: runner fixture ready\r\n"
                       "d1: from script\r\n"
                       "one\r\n"
                       "two\r\n"
                       "three\r\n"
                       "d5: first option\r\n"
                       "d6: 4\r\n"
                       "d7: from input\r\n"
                       "d8: 2\r\n"
                       "d9: last line without end\r\n")
        << "blank input lines are no commands";
    // Standard output had already printed "one" when the replacing write came, so it keeps that
    // line. The console file holds the text as it stands at the end.
    EXPECT_EQ(ReadFileBytes(folder + "console.txt"), "two\r\nthree\r\n") << "the replacing write keeps only its text";
}

// Standard input keeps a script's rules: a lone CR ends a line, 0x1A is a
// byte like any other, and a NUL ends the input with the script's warning.
TEST(E2ERunner, StandardInputLinesFollowTheScriptsRules)
{
    std::string folder = Folder("input-rules");
    // The script has no commands, so the first line of standard input is always command 1 and its
    // reply starts with d1.
    Script(folder, "input.kvs", "");
    struct Case {
        const char* what;
        std::string input;
        std::string out;
        DWORD exitCode;
        bool warned;
    };
    // The inputs with a NUL are built with explicit lengths, 17 and 7, since a plain literal would
    // stop at the NUL. "\x1A" and "b" are separate literals because the hex escape would otherwise
    // take in the b. In the third case text follows the NUL and is lost, hence the warning and
    // exit code 1; in the fourth nothing follows, so the run succeeds.
    const Case cases[] = {
        {"lone CRs", "say a\rsay b\r", "d0: runner fixture ready\r\nd1: a\r\nd2: b\r\n", 0, false},
        {"0x1A inside a line", "say a\x1A" "b\nsay c\n", "d0: runner fixture ready\r\nd1: a\x1A" "b\r\nd2: c\r\n", 0,
         false},
        {"a NUL ends the input", std::string("say b\0x\nsay late\n", 17), "d0: runner fixture ready\r\nd1: b\r\n", 1,
         true},
        {"a NUL at the end", std::string("say b\n\0", 7), "d0: runner fixture ready\r\nd1: b\r\n", 0, false},
    };
    for (const Case& c : cases) {
        RunnerRun run = RunRunner(folder, "input.kvs", c.input);
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        // The search result is compared with warned, so a warning that should not be there fails
        // the test just as a missing one does.
        EXPECT_EQ(run.err.find("The script ended early.") != std::string::npos, c.warned) << c.what << "\n" << run.err;
    }
}

// The console file is replaced only whole: a write that fails keeps the
// previous file as it was, and the run says so and fails.
TEST(E2ERunner, AConsoleFileThatCannotBeWrittenKeepsThePreviousOne)
{
    std::string folder = Folder("console-kept");
    Script(folder, "write.kvs", "write new\r\n");
    WriteFileBytes(folder + "console.txt", "previous run\r\n");
    // A folder now holds the name the new text is first written under, so that write has to fail
    // before console.txt itself is touched.
    CreateDirectoryA((folder + "console.txt~").c_str(), nullptr);
    RunnerRun run = RunRunner(folder, "--console console.txt write.kvs");
    RemoveDirectoryA((folder + "console.txt~").c_str());
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("console.txt"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(folder + "console.txt"), "previous run\r\n");

    // The same command again, with the folder gone. Its success shows that the taken name was the
    // only cause of the first failure.
    RunnerRun written = RunRunner(folder, "--console console.txt write.kvs");
    EXPECT_EQ(written.exitCode, 0u) << written.err;
    EXPECT_EQ(ReadFileBytes(folder + "console.txt"), "new\r\n");
}

// The piped run serves as the reference, so this test does not depend on the wording of the
// sample's output. A difference in bytes, such as line ends changed for files, makes it fail.
TEST(E2ERunner, OutputToAFileIsTheSameAsToAPipe)
{
    std::string folder = Folder("to-file");
    RunnerRun piped = RunRunner(folder, "intro.kvs");
    RunnerRun filed = RunRunner(folder, "intro.kvs", "", true);
    EXPECT_EQ(filed.exitCode, 0u) << filed.err;
    EXPECT_EQ(filed.out, piped.out);
}

TEST(E2ERunner, ThePauseBoxIsAnsweredAsTheOptionSays)
{
    struct Case {
        const char* answer;
        DWORD exitCode;
        const char* out;
        int boxes;
    } cases[] = {
        // "stop" arms the box; "bad" then replies "Not ready!", which the box matches.
        // No: the box is disarmed, the rest runs without it.
        {"", 0, "d3: Not ready!\r\nd4: Not ready!\r\n", 1},
        {"--answer no", 0, "d3: Not ready!\r\nd4: Not ready!\r\n", 1},
        // Yes: the box stays armed and asks again at the typed line.
        {"--answer yes", 0, "d3: Not ready!\r\nd4: Not ready!\r\n", 2},
        {"--answer cancel", 3, "d3: Not ready!\r\n", 1},
    };
    // After Cancel nothing more is sent, not even standard input.
    for (const Case& c : cases) {
        // Asked for inside the loop, so each answer starts from an emptied folder.
        std::string folder = Folder("pause");
        // Two "stop" lines and then "bad" make "bad" command 3, which is why its reply is d3 and
        // the typed one d4. With Cancel the run ends at d3 with code 3.
        Script(folder, "pause.kvs", "stop\r\nstop\r\nbad\r\n", "debug.dll");
        RunnerRun run = RunRunner(folder, std::string(c.answer) + " pause.kvs", "bad\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.answer << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.answer;
        int boxes = 0;
        // Counts the boxes by their question. Starting the next search one character after a match
        // keeps the loop from finding the same one again.
        for (size_t at = run.err.find("Need this box again?"); at != std::string::npos;
             at = run.err.find("Need this box again?", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, c.boxes) << c.answer << "\n" << run.err;
        // A result of 0 means that standard error begins with the box: its text is the matched
        // reply, then the question.
        EXPECT_EQ(run.err.find("Not ready!: Need this box again?\r\n"), 0u) << c.answer << "\n" << run.err;
    }
}

TEST(E2ERunner, BadFilesGetTheirBoxTextAndExitCodeOne)
{
    std::string folder = Folder("bad-files");
    CreateDirectoryA((folder + "folder.kvs").c_str(), nullptr);
    CreateDirectoryA((folder + "folder.dll").c_str(), nullptr);
    WriteFileBytes(folder + "text.dll", "This is not a library.\r\n");
    std::string debug = ReadFileBytes(folder + "debug.dll");
    // Guards the steps below. At more than 4096 bytes, even the third kept for truncated.dll is at
    // least 1365 long, so it still has the start of a real DLL, and the read at 0x3C stays inside
    // the data.
    ASSERT_GT(debug.size(), 4096u);
    WriteFileBytes(folder + "truncated.dll", debug.substr(0, debug.size() / 3));
    // The same library marked as made for x64: PE machine 0x8664, PE32+ magic.
    std::string wide = debug;
    // The four bytes at 0x3C of a PE file give the offset of its "PE" signature. The machine field
    // follows the 4 signature bytes, at +4. The optional header's magic comes after the 20-byte
    // file header, at 4 + 20 = 24. Both are little-endian, so 0x8664 is stored as 64 86 and 0x020B
    // as 0B 02.
    const uint32_t header = *reinterpret_cast<const uint32_t*>(wide.data() + 0x3C);
    wide[header + 4] = '\x64';
    wide[header + 5] = '\x86';
    wide[header + 24] = '\x0B';
    wide[header + 25] = '\x02';
    WriteFileBytes(folder + "wide.dll", wide);
    // This script opens without trouble and only the library named in its first line is absent, so
    // it gets a different box from missing.dll given directly.
    Script(folder, "names-missing.kvs", "say x\r\n", "missing.dll");

    struct Case {
        const char* file;
        const char* box;     // the first line of standard error
        const char* detail;  // a part of what follows, or ""
    } cases[] = {
        {"missing.kvs", "Kalvos Error: The script file failed to be opened.", "there is no such file."},
        {"missing.dll", "Kalvos Error: The DLL file failed to be loaded.", "missing.dll was not found."},
        {"folder.kvs", "Kalvos Error: The script file failed to be opened.", "this is a folder, not a file."},
        {"folder.dll", "Kalvos Error: The DLL file failed to be loaded.", "folder.dll is a folder, not a DLL file."},
        {"text.dll", "Kalvos Error: The DLL file failed to be loaded.", "It is not a DLL, or the file is truncated."},
        {"truncated.dll", "Kalvos Error: The DLL file failed to be loaded.",
         "It is not a DLL, or the file is truncated."},
        {"wide.dll", "Kalvos Error: The DLL file failed to be loaded.", "It is a 64-bit DLL"},
        {"names-missing.kvs", "Kalvos Error: The DLL specified in the script failed to be loaded.",
         "missing.dll was not found."},
    };
    for (const Case& c : cases) {
        // The command would leave a reply in the output if the run went on after the failed load.
        // The timeout turns a load that gets stuck into exit code 5 instead of a test that waits.
        RunnerRun run = RunRunner(folder, std::string("--timeout 30 --command \"say never\" ") + c.file);
        EXPECT_EQ(run.exitCode, 1u) << c.file << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.file << ": nothing is sent";
        // Only the text before the first line end is compared. If there is none, find gives npos
        // and substr returns the whole text, so a lone unfinished line is still compared.
        EXPECT_EQ(run.err.substr(0, run.err.find("\r\n")), c.box) << c.file;
        EXPECT_NE(run.err.find(c.detail), std::string::npos) << c.file << "\n" << run.err;
    }
}

TEST(E2ERunner, BadUsageExitsTwoWithTheUsage)
{
    std::string folder = Folder("usage");
    // Each entry breaks one rule: no file, an unknown answer, a zero timeout, two files, an
    // unknown option, an option without its value, a size with one number or with a zero, and an
    // expression with an open parenthesis.
    for (const char* arguments : {"", "--answer maybe intro.kvs", "--timeout 0 intro.kvs", "a.kvs b.kvs",
                                  "--frobnicate intro.kvs", "intro.kvs --console", "--size 640 intro.kvs",
                                  "--size 0 480 intro.kvs", "--fail-on \"(Error\" intro.kvs", "intro.kvs --log"}) {
        RunnerRun run = RunRunner(folder, arguments);
        EXPECT_EQ(run.exitCode, 2u) << arguments;
        EXPECT_EQ(run.err.find("kalvos-run: "), 0u) << arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("Usage: kalvos-run [options] FILE"), std::string::npos) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
    // Help that was asked for is no error: it goes to standard output and the exit code is 0,
    // whereas the usage after a mistake goes to standard error with 2.
    RunnerRun help = RunRunner(folder, "--help");
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_NE(help.out.find("Exit codes: 0 ran to the end"), std::string::npos) << help.out;
}

TEST(E2ERunner, AHangingCommandIsReportedAndEndsTheRunWithFive)
{
    std::string folder = Folder("hang");
    Script(folder, "hang.kvs", "say before\r\nhang now\r\nsay after\r\n");
    RunnerRun run = RunRunner(folder, "--timeout 2 hang.kvs");
    EXPECT_EQ(run.exitCode, 5u) << run.err;
    EXPECT_EQ(run.out, "d0: runner fixture ready\r\nd1: before\r\n") << "what ran before the hang is printed";
    EXPECT_NE(run.err.find("no answer within 2 seconds"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("command 2: hang now"), std::string::npos) << "the command is named\n" << run.err;

    // With a DLL given directly there are no script lines, so the numbering starts with standard
    // input and "hang" is again command 2.
    RunnerRun typed = RunRunner(folder, "--timeout 2 fx_runner.dll", "say typed\nhang\n");
    EXPECT_EQ(typed.exitCode, 5u) << typed.err;
    EXPECT_NE(typed.err.find("command 2: hang"), std::string::npos) << typed.err;

    // Set in this process only for the length of one run, because each started runner inherits it.
    // Left in place, it would make the later runs in this test hang at their load as well.
    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_LOAD", "1");
    RunnerRun load = RunRunner(folder, "--timeout 2 hang.kvs");
    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_LOAD", nullptr);
    EXPECT_EQ(load.exitCode, 5u) << load.err;
    EXPECT_NE(load.err.find("loading hang.kvs"), std::string::npos) << "a load that hangs is named\n" << load.err;

    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_UNLOAD", "1");
    // A script without a hanging command is needed here. hang.kvs would stop at its second command
    // and never get as far as the unload.
    Script(folder, "unload.kvs", "say before\r\n");
    RunnerRun unload = RunRunner(folder, "--timeout 2 unload.kvs");
    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_UNLOAD", nullptr);
    EXPECT_EQ(unload.exitCode, 5u) << unload.err;
    EXPECT_NE(unload.err.find("unloading unload.kvs"), std::string::npos) << "an unload that hangs is named\n"
                                                                         << unload.err;
}

// A fault on a thread the plug-in started, outside every guarded call, and a
// DllMain that never returns: both end the run, neither waits for a click.
TEST(E2ERunner, AFaultOnAPluginsThreadEndsTheRunWithFourAndItsReport)
{
    std::string folder = Folder("thread-fault");
    // The timeout is far above what the fault needs. A run that waited for somebody to click would
    // end with 5 instead of the expected 4.
    RunnerRun run = RunRunner(folder, "--timeout 30 --command \"say before\" --command \"thread\" fx_runner.dll");
    EXPECT_EQ(run.exitCode, 4u) << run.err;
    EXPECT_EQ(run.out, "d0: runner fixture ready\r\nd1: before\r\n");
    EXPECT_NE(run.err.find("The plug-in fx_runner.dll faulted on a thread of its own."), std::string::npos) << run.err;
    // The check stops at "+0x" because the offset after it changes with each build of the fixture.
    EXPECT_NE(run.err.find("Address: fx_runner.dll+0x"), std::string::npos) << run.err;
}

TEST(E2ERunner, ADllMainThatNeverReturnsEndsTheRunAtTheTimeout)
{
    std::string folder = Folder("hang-attach");
    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_ATTACH", "1");
    // Windows calls DllMain while it holds the loader lock, so this hang happens inside the load
    // of the library itself, before the plug-in could send a reply. The message therefore names
    // the load and no command.
    RunnerRun run = RunRunner(folder, "--timeout 2 fx_runner.dll");
    SetEnvironmentVariableA("KALVOS_RUNNER_HANG_AT_ATTACH", nullptr);
    EXPECT_EQ(run.exitCode, 5u) << run.err;
    EXPECT_NE(run.err.find("no answer within 2 seconds"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("loading fx_runner.dll"), std::string::npos) << run.err;
}

TEST(E2ERunner, APluginFaultEndsTheRunWithFourAndItsReport)
{
    std::string folder = Folder("fault");
    Script(folder, "fault.kvs", "say before\r\nfault here\r\nsay after\r\n");
    // The typed line shows that standard input is dropped after the fault too, not only the rest
    // of the script.
    RunnerRun run = RunRunner(folder, "fault.kvs", "say typed\n");
    EXPECT_EQ(run.exitCode, 4u) << run.err;
    EXPECT_EQ(run.out, "d0: runner fixture ready\r\nd1: before\r\n") << "nothing is sent after the fault";
    EXPECT_NE(run.err.find("fx_runner.dll"), std::string::npos) << "the report names the DLL\n" << run.err;
    EXPECT_NE(run.err.find("fault here"), std::string::npos) << "and the command line\n" << run.err;
}

TEST(E2ERunner, APluginRunsFromACopyBesideItsDllThatTheRunRemoves)
{
    std::string folder = Folder("copies");
    ASSERT_TRUE(CopyFileA(FixturePath("fx_build_a.dll").c_str(), (folder + "plug.dll").c_str(), FALSE));
    // What a run that was ended by force left behind.
    ASSERT_TRUE(CopyFileA(FixturePath("fx_build_a.dll").c_str(), (folder + "plug.kalvos-3.dll").c_str(), FALSE));
    Script(folder, "plug.kvs", "version\r\nmodule\r\n", "plug.dll");
    // "module" replies with the file name the plug-in was loaded under. The expected
    // plug.kalvos-1.dll shows that the copy is what runs, not plug.dll.
    RunnerRun run = RunRunner(folder, "plug.kvs");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "d1: build A\r\nd2: plug.kalvos-1.dll\r\n");
    WIN32_FIND_DATAA found;
    // The pattern covers both the copy this run made and the leftover numbered 3, so a search that
    // finds nothing proves that both are gone. The name in found is read only when the check
    // fails, which is when the search has filled it.
    HANDLE search = FindFirstFileA((folder + "plug.kalvos-*.dll").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}

// Every way out of a plug-in ends the run with 4 and the fault box's text on
// standard error, the runtime's last words among it; nothing more is sent.
TEST(E2ERunner, EveryWayOutEndsTheRunWithFourAndItsBoxText)
{
    // One way of leaving the process and the words the report must use for it. A Fortran STOP
    // calls exit(0), and even that counts as a fault: the run ends with 4, not 0.
    struct Case {
        const char* dll;
        const char* line;
        const char* what;
        const char* lastWords;  // or null
    } cases[] = {
        {"fx_exits.dll", "abort", "aborted", nullptr},
        {"fx_exits.dll", "exit 3", "called exit(3)", nullptr},
        {"fx_exits.dll", "_exit 4", "called _exit(4)", nullptr},
        {"fx_exits.dll", "ExitProcess 5", "called ExitProcess(5)", nullptr},
        {"fx_exits.dll", "TerminateProcess 6", "called TerminateProcess(6)", nullptr},
        {"fx_exits_cpp.dll", "throw boom", "a C++ exception escaped: std::runtime_error: boom", "  what():  boom"},
        {"fx_exits_fortran.dll", "stop", "called exit(0)", nullptr},
        {"fx_exits_fortran.dll", "errorstop", "called exit(1)", "ERROR STOP broken beyond repair"},
        {"fx_exits_fortran.dll", "bounds", "called exit(2)",
         "Fortran runtime error: Index '11' of dimension 1 of array 'values' above upper bound of 10"},
        {"fx_exits_fortran.dll", "open", "called exit(2)", "Fortran runtime error: Cannot open file"},
    };
    std::string folder = Folder("way-out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (!CopyFileA(FixturePath(c.dll).c_str(), (folder + c.dll).c_str(), FALSE))
            continue;  // the Fortran one, without a Fortran compiler
        // The leaving command is number 1, so "fine" would reply as d2 if the run went on.
        RunnerRun run = RunRunner(folder, std::string(c.dll) + " --command \"" + c.line + "\" --command fine");
        EXPECT_EQ(run.exitCode, 4u) << run.err;
        EXPECT_EQ(run.out.find("d2: fine"), std::string::npos) << "nothing is sent after it\n" << run.out;
        const std::string box = std::string("Kalvos Plug-in Fault: The plug-in ") + c.dll
                                + " tried to end Kalvos in KalvosH_Command.\r\nCommand line: " + c.line
                                + "\r\nWhat happened: " + c.what + "\r\nAddress: " + c.dll + "+0x";
        EXPECT_NE(run.err.find(box), std::string::npos) << run.err;
        if (c.lastWords != nullptr)
            EXPECT_NE(run.err.find(std::string("Its last lines on stdout and stderr:\r\n")), std::string::npos)
                << run.err;
        // The runner indents each of the last lines by two spaces. The C++ line has two of its
        // own, so four stand before "what()".
        if (c.lastWords != nullptr)
            EXPECT_NE(run.err.find(std::string("\r\n  ") + c.lastWords), std::string::npos) << run.err;
    }
}

TEST(E2ERunner, ADllWithoutACommandEntrySaysSoAndExitsOne)
{
    std::string folder = Folder("no-command");
    ASSERT_TRUE(CopyFileA(FixturePath("fx_no_command.dll").c_str(), (folder + "fx_no_command.dll").c_str(), FALSE));
    // The DLL itself loads; what fails is the command, which has nowhere to go. Options are
    // accepted after the file name as well as before it.
    RunnerRun run = RunRunner(folder, "fx_no_command.dll --command go");
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_NE(run.err.find("fx_no_command.dll exports no KalvosH_Command: no command line can reach it."),
              std::string::npos)
        << run.err;
}

TEST(E2ERunner, APluginsPrintfAndStderrArePrintedInOrderWithTheReplies)
{
    std::string folder = Folder("prints");
    ASSERT_TRUE(CopyFileA(FixturePath("fx_exits.dll").c_str(), (folder + "fx_exits.dll").c_str(), FALSE));
    RunnerRun run = RunRunner(folder, "fx_exits.dll --command \"print two words\" --command fine");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // What a command prints comes before that command's reply: "about to print" and "two words"
    // stand ahead of d1. The text for stderr arrives on its own pipe and is checked apart.
    EXPECT_EQ(run.out, "d0: load 1\r\nabout to print\r\ntwo words\r\nd1: printed\r\nabout to fine\r\nd2: fine\r\n");
    EXPECT_EQ(run.err, "stderr: 2 words\r\n");
}

TEST(E2ERunner, StereoPictureHasRedAndCyanPixels)
{
    std::string folder = Folder("stereo");
    RunnerRun run = RunRunner(folder, "--picture stereo.png stereo.kvs");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    Pixels picture = DecodePictureFile(folder + "stereo.png");
    ASSERT_GT(picture.width, 0) << "no PNG written";
    int red = 0, cyan = 0;
    // Each pixel holds blue in its lowest byte, then green, then red. The limits leave a gap
    // between them, so a grey such as (128, 128, 128) counts as neither red nor cyan.
    for (std::uint32_t pixel : picture.bgrx) {
        const int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        // An edge seen by one eye only: red for the left, cyan for the right.
        if (r > 100 && g < 60 && b < 60)
            ++red;
        if (r < 60 && g > 100 && b > 100)
            ++cyan;
    }
    EXPECT_GT(red, 100) << "left-eye edges";
    EXPECT_GT(cyan, 100) << "right-eye edges";
}

TEST(E2ERunner, PicturesAfterEachCommandThatRefreshed)
{
    std::string folder = Folder("pictures");
    // Pictures are numbered by refresh, not by command: the third command gives 0002.png because
    // the second drew nothing. last.png shows the state at the end, so it matches the second
    // drawing.
    Script(folder, "draw.kvs", "draw 40 30\r\nsay no drawing\r\ndraw 20 10\r\n");
    // The test does not create the folder shots; the runner does. The cases further down show that
    // it makes no missing folder for --picture or --console.
    RunnerRun run = RunRunner(folder, "--pictures shots --picture last.png draw.kvs");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    struct Expected {
        const char* file;
        int width, height;
    } pictures[] = {{"shots\\0001.png", 40, 30}, {"shots\\0002.png", 20, 10}, {"last.png", 20, 10}};
    // The sizes are asserted before the pixels are read, since the second pixel's position is
    // worked out from the expected width and height.
    for (const Expected& e : pictures) {
        Pixels picture = DecodePictureFile(folder + e.file);
        ASSERT_EQ(picture.width, e.width) << e.file;
        ASSERT_EQ(picture.height, e.height) << e.file;
        EXPECT_EQ(picture.At(0, 0), 0xFF0000u) << e.file << ": red on the left";
        EXPECT_EQ(picture.At(e.width - 1, e.height - 1), 0x0000FFu) << e.file << ": blue on the right";
    }
    EXPECT_EQ(GetFileAttributesA((folder + "shots\\0003.png").c_str()), INVALID_FILE_ATTRIBUTES)
        << "a command that refreshed nothing gives no picture";

    struct Failed {
        const char* arguments;
        const char* message;
    } failures[] = {
        {"--picture nothing.png --command \"say x\" fx_runner.dll", "nothing.png is not saved"},
        {"--picture no-folder\\p.png draw.kvs", "The picture no-folder\\p.png could not be saved."},
        {"--console no-folder\\c.txt draw.kvs", "could not be saved to no-folder\\c.txt"},
    };
    for (const Failed& f : failures) {
        RunnerRun failed = RunRunner(folder, f.arguments);
        EXPECT_EQ(failed.exitCode, 1u) << f.arguments << ": an output not saved is a failed run";
        EXPECT_NE(failed.err.find(f.message), std::string::npos) << f.arguments << "\n" << failed.err;
    }
}

// The log holds what the run did in order: script lines by file and line,
// the lines of --command and of standard input, each reply and every box.
TEST(E2ERunner, LogHoldsScriptLinesTypedLinesRepliesAndBoxes)
{
    std::string folder = Folder("log");
    Script(folder, "steps.kvs", "say one\r\n comment\r\n\r\nsay two\r\nstop\r\nbad\r\n");
    RunnerRun run = RunRunner(folder, "--log run.log --command \"say typed\" steps.kvs", "say piped\n");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(ReadFileBytes(folder + "run.log"), "d0: runner fixture ready\r\n"
                                                 "steps.kvs:3: 1> say one\r\n"
                                                 "d1: one\r\n"
                                                 "steps.kvs:6: 2> say two\r\n"
                                                 "d2: two\r\n"
                                                 "steps.kvs:7: 3> stop\r\n"
                                                 "steps.kvs:8: 4> bad\r\n"
                                                 "5> say typed\r\n"
                                                 "d5: typed\r\n"
                                                 "6> say piped\r\n"
                                                 "d6: piped\r\n");

    // A script's error box and the pause box are logged as they are shown.
    Script(folder, "pause.kvs", "stop\r\nbad\r\n", "debug.dll");
    RunnerRun paused = RunRunner(folder, "--log pause.log pause.kvs");
    EXPECT_EQ(paused.exitCode, 0u) << paused.err;
    const std::string pauseLog = ReadFileBytes(folder + "pause.log");
    // With no --answer the box is answered No, which lets the run finish with 0. In the log the
    // box comes after the reply that set it off.
    EXPECT_NE(pauseLog.find("pause.kvs:4: 2> bad\r\nd2: Not ready!\r\nNot ready!: Need this box again?"),
              std::string::npos)
        << pauseLog;
    RunnerRun missing = RunRunner(folder, "--log missing.log missing.kvs");
    EXPECT_EQ(missing.exitCode, 1u);
    // rfind with position 0 can only match at the very start, so this checks that the log begins
    // with the box's text.
    EXPECT_EQ(ReadFileBytes(folder + "missing.log").rfind("Kalvos Error: The script file failed to be opened.\r\n", 0),
              0u)
        << ReadFileBytes(folder + "missing.log");

    // A run that hangs leaves its log too.
    Script(folder, "hang.kvs", "say before\r\nhang now\r\n");
    RunnerRun hung = RunRunner(folder, "--timeout 2 --log hang.log hang.kvs");
    EXPECT_EQ(hung.exitCode, 5u) << hung.err;
    // The last line is the command that hung, without a reply: a command is logged before its
    // answer is known.
    EXPECT_EQ(ReadFileBytes(folder + "hang.log"),
              "d0: runner fixture ready\r\nhang.kvs:3: 1> say before\r\nd1: before\r\nhang.kvs:4: 2> hang now\r\n");
}

// A log or console file that cannot be written fails the run and leaves the
// earlier file whole: the sibling it is written to first is taken by a folder.
TEST(E2ERunner, AnOutputThatCannotBeWrittenKeepsTheEarlierFile)
{
    std::string folder = Folder("kept");
    // One script serves both cases: "say" gives the log a reply and "write" gives the console its
    // text.
    Script(folder, "say.kvs", "say x\r\nwrite y\r\n");
    struct Case {
        const char* option;
        const char* file;
        const char* message;
    } cases[] = {
        {"--log", "kept.log", "The session log could not be saved to kept.log."},
        {"--console", "kept.txt", "The console text could not be saved to kept.txt."},
    };
    for (const Case& c : cases) {
        WriteFileBytes(folder + c.file, "earlier");
        const std::string sibling = folder + c.file + "~";
        CreateDirectoryA(sibling.c_str(), nullptr);
        RunnerRun run = RunRunner(folder, std::string(c.option) + " " + c.file + " say.kvs");
        EXPECT_EQ(run.exitCode, 1u) << c.option << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(folder + c.file), "earlier") << c.option;
        RemoveDirectoryA(sibling.c_str());
        // With the folder removed the same command must succeed and replace "earlier", so the
        // first failure came from the taken name and not from the option.
        RunnerRun again = RunRunner(folder, std::string(c.option) + " " + c.file + " say.kvs");
        EXPECT_EQ(again.exitCode, 0u) << again.err;
        EXPECT_NE(ReadFileBytes(folder + c.file), "earlier") << c.option << ": replaced once it can be";
    }
}

// The output area a plug-in measures: --size, or the main window's first size.
TEST(E2ERunner, PicturesHaveTheSizeAskedForOrTheFirstWindowsSize)
{
    std::string folder = Folder("size");
    // The expected size comes from the function in the host's own sources, so a change of the
    // window's first size there does not need a new number here.
    const WindowSize first = DefaultOutputAreaSize();
    struct Case {
        const char* arguments;
        int width, height;
    } cases[] = {
        {"--size 800 600 --picture p.png plot.kvs", 800, 600},
        {"--size 1200 300 --picture p.png plot.kvs", 1200, 300},
        {"--picture p.png plot.kvs", first.width, first.height},
        // The older interface's text area is its own surface, of the same size.
        {"--picture p.png oldtext.kvs", first.width, first.height},
        {"--size 320 200 --picture p.png oldtext.kvs", 320, 200},
    };
    for (const Case& c : cases) {
        // Without this, a run that saved nothing would leave the previous case's picture to be
        // checked in its place.
        DeleteFileA((folder + "p.png").c_str());
        RunnerRun run = RunRunner(folder, c.arguments);
        ASSERT_EQ(run.exitCode, 0u) << c.arguments << "\n" << run.err;
        Pixels picture = DecodePictureFile(folder + "p.png");
        EXPECT_EQ(picture.width, c.width) << c.arguments;
        EXPECT_EQ(picture.height, c.height) << c.arguments;
        // Counts the pixels that differ from the top left one, so an evenly filled picture gives
        // 0. When nothing was decoded the loop body never runs, and the first pixel is not read.
        int differ = 0;
        for (std::uint32_t pixel : picture.bgrx)
            differ += pixel != picture.bgrx[0];
        EXPECT_GT(differ, 100) << c.arguments << ": something is drawn";
    }
}

TEST(E2ERunner, FailOnExitsSixNamingTheLineAndTheReply)
{
    std::string folder = Folder("fail-on");
    Script(folder, "check.kvs", "say fine\r\nsay Error! the first\r\nsay fine again\r\nsay Error! the second\r\n");
    // The expression is tried on the reply without its "d2: " in front, otherwise "^Error" could
    // not match here. Matches do not stop the run; they only decide the exit code once it has
    // ended.
    RunnerRun run = RunRunner(folder, "--fail-on \"^Error\" check.kvs");
    EXPECT_EQ(run.exitCode, 6u) << run.err;
    EXPECT_EQ(run.out, "d0: runner fixture ready\r\nd1: fine\r\nd2: Error! the first\r\nd3: fine again\r\n"
                       "d4: Error! the second\r\n")
        << "the run goes on to its end";
    EXPECT_EQ(run.err, "A reply matches --fail-on \"^Error\":\r\ncheck.kvs:4: 2> say Error! the first\r\n"
                       "d2: Error! the first\r\n"
                       "A reply matches --fail-on \"^Error\":\r\ncheck.kvs:6: 4> say Error! the second\r\n"
                       "d4: Error! the second\r\n");

    // Some rows turn on a detail: "no error" does not begin with the word, and no reply has a t
    // followed by an e. With missing.dll no command is sent, so nothing can match and the load's
    // code 1 remains.
    struct Case {
        const char* arguments;
        DWORD exitCode;
    } cases[] = {
        {"--fail-on \"^Error\" --command \"say no error\" fx_runner.dll", 0},
        {"--fail-on \"^Error\" --command \"say Error!\" fx_runner.dll", 6},
        {"--fail-on \"err\" --command \"say Error!\" fx_runner.dll", 0},  // letter case counts
        {"--fail-on \"t+e\" --command \"say fine\" --command \"say Error!\" fx_runner.dll", 0},
        {"--fail-on \"ready\" fx_runner.dll", 6},                  // the load's reply too
        {"--fail-on \"^Error\" --command \"say Error!\" missing.dll", 1},  // the load failed first
    };
    for (const Case& c : cases) {
        RunnerRun one = RunRunner(folder, c.arguments);
        EXPECT_EQ(one.exitCode, c.exitCode) << c.arguments << "\n" << one.err;
    }
}

}  // namespace
