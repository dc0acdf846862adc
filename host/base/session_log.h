// The session log: every command line with the number its reply gets (and
// the script file and line it came from), every reply and the text of every
// box, in order, for the whole run of the program. It is one
// text with CR LF line ends, as the log window shows it and a file takes it;
// a text of several lines goes on under its first line, indented.
//
//   intro.kvs:4: 1> m 80        a script line, number 1
//   d1: File saved.             its reply
//   2> s                        a typed line
//   Kalvos Error: The script file failed to be opened.
//       File: C:\k\osc.kvs      a box, its further lines indented
//
// Entries are kept as small records and made text only when the text is
// asked for: a script line pays the copy of its words, nothing more, and the
// window takes the new text when it shows.
#pragma once
#include <cstddef>
#include <string_view>

// A script starts to send its lines: the file of the first is written anew.
void StartLogScript();
// The script line that the next logged command comes from: file (the same
// text for every line of a script, kept by the caller while it runs) and
// its 1-based line number.
void SetLogLineOrigin(const char* file, int lineNumber);
// A command line sent as number; it takes the origin set before it, if any.
void LogCommandLine(int number, const char* line);
// A reply behind its prefix "d%d: ", as the status bar shows it.
void LogReply(int number, const char* reply);
// A box: caption and text as shown.
void LogBox(const char* caption, const char* text);

// The whole log so far; valid until the next call.
std::string_view SessionLogText();
// The entry of the command logged last, without its line end, as
// "intro.kvs:4: 1> m 80"; empty when there is none.
std::string_view LastLoggedCommand();
// Called after every append, so a window can take the new text; null for none.
void SetSessionLogWatcher(void (*watcher)());
// Makes room ready for as much as the log took in the largest run so far
// (a run: between two calls), while the program waits: the system's cost of
// new memory then falls outside a run.
void PrepareSessionLogRoom();
// Whether the log took so much since then that making room is worth it.
bool SessionLogWantsRoom();
// Whether entries are kept (the start): a program that runs a plug-in's
// lines again and again to measure it keeps none.
void KeepSessionLog(bool keep);
// Starts the log anew (for a program that runs several sessions, and tests).
void ClearSessionLog();
