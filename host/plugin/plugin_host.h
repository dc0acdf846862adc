// The host's side of the plug-in contract: load, unload, send one command.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "host/plugin/fault_guard.h"
#include "sdk/kalvos_plugin.h"

int LoadPlugin(const char* path, int reserved);
int UnloadPlugin();
int SendCommand(char* line);
// Runs body, which sends lines through SendCommand, under one fault guard
// (GuardedScope): a line that faults, is abandoned as hung or leaves by a
// way out ends body there and is contained as in SendCommand, with its box.
// True when body returned.
bool SendCommandsGuarded(void (*body)(void* context), void* context);
void ShowReply(const char* reply);
void ShowCommandStatus();
// The latest command's reply as the plug-in returned it, for a caller that
// judges it; valid only as long as the plug-in keeps it.
const char* LastReply();

bool IsPluginLoaded();
// The number the next command gets; 0 before the first command after a load.
int CommandNumber();
// The plug-in's title from its PluginBlock, or null.
const char* PluginTitle();
HMODULE PluginModule();
// The block handed to the plug-in at load; host static data.
PluginBlock* CurrentPluginBlock();
// Full path of the plug-in loaded last; kept after a fault, so its session
// can still be saved, until the next load or a normal unload.
const char* SessionPluginPath();

// Why the last LoadPlugin failed: the loader's error code, and a fault seen in
// a DLL's initialisation (code 0 when there was none).
DWORD LastLoadError();
const FaultRecord& LastLoadFault();
// The fault's lines (DLL and entry point, command line, exception, address).
std::string DescribeFault(const char* dll, const char* entry, const char* commandLine, const FaultRecord& fault);
// What a plug-in did that would have ended the process (IsWayOutCode), in
// the fault box's words: "called exit(3)", "a C++ exception escaped: ...".
std::string DescribeWayOut(const FaultRecord& fault, const std::vector<std::string>& runtimeLines);
// The exception's lines alone, for a fault outside any plug-in call.
std::string DescribeException(const FaultRecord& fault);
// "The plug-in x.dll faulted on a thread of its own." and the exception's lines.
std::string DescribeThreadFault(const char* dll, const FaultRecord& fault);
// Every line sent to the plug-in loaded last, in order: the session that
// Save Commands as Script replays.
std::vector<std::string> SessionLines();
// Room for a script's lines of this many bytes, before they are sent; false
// when memory is short for it.
bool ReserveSessionLines(std::size_t bytes);
// The last of them, for a crash report.
std::vector<std::string> ReportedSessionLines();

// Reports a fault that a thread of the plug-in's own had and lets the plug-in
// go, when one is kept and none of its calls is on the stack; true when it did.
bool ContainPendingThreadFault();

// For the host's message loop: a message for the plug-in's window (or a
// control in it) or a timer callback goes through dispatch, the loop's own
// step for a message, under the fault guard; false, with nothing done, for
// any other message.
bool DispatchPluginMessage(MSG* message, void (*dispatch)(MSG* message));

// Lets the library go without asking it or resetting the services, for a
// host that is torn down around a plug-in that refuses to go.
void ForgetPlugin();

// A run: a call into the plug-in, or a script, with every box shown on the
// way. While one is on the stack the shell holds the commands that would
// unload the plug-in or start another run inside it.
// When the outermost run ends, the front end hears of it.
bool IsPluginRunning();

struct PluginRun {
    PluginRun();
    ~PluginRun();
    PluginRun(const PluginRun&) = delete;
    PluginRun& operator=(const PluginRun&) = delete;
};
