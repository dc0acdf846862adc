// kalvos-run's command line: the file to run and what to do around it.
#pragma once

#include <string>
#include <vector>

enum class PauseAnswer { yes, no, cancel };

struct RunOptions {
    std::string file;                   // a script or a plug-in library
    std::vector<std::string> commands;  // --command lines, sent after the script
    PauseAnswer answer = PauseAnswer::no;
    std::string picture;         // --picture: what the output area shows, at the end
    std::string picturesFolder;  // --pictures: one picture after each command that refreshed
    std::string consoleFile;     // --console: the console's text, at the end
    std::string logFile;         // --log: the session log, at the end
    int outputWidth = 0;         // --size: the output area's client size; 0 for the default
    int outputHeight = 0;
    std::string failOn;          // --fail-on: a reply that matches this fails the run
    int timeoutSeconds = 0;      // --timeout per command; 0 waits for ever
    bool help = false;
};

// Reads argv[1..argc-1]. False with *error naming the fault when the line is
// bad usage; --help alone is good usage and needs no file.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error);
