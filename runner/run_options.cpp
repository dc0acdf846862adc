/*
 * Turns the argument words into a RunOptions in one pass from left to right, stopping at the first
 * fault with its message in *error. A long option takes the next word as its value, --size takes
 * two, and a word that is no option is the one file to run. Values with a set form are checked
 * before the run starts, so the run can use them without checking again. After a false return the
 * options may be partly filled.
 */
#include "runner/run_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>

namespace {

bool ReadAnswer(const char* text, PauseAnswer* answer)
{
    struct Name {
        const char* text;
        PauseAnswer answer;
    };
    static const Name names[] = {{"yes", PauseAnswer::yes}, {"no", PauseAnswer::no}, {"cancel", PauseAnswer::cancel}};
    for (const Name& name : names) {
        if (std::strcmp(text, name.text) == 0) {
            *answer = name.answer;
            return true;
        }
    }
    return false;
}

// A whole number from 1 to highest, digits only.
bool ReadCount(const char* text, long highest, int* count)
{
    // strtol would skip leading blanks and take a sign, so " 5" and "+5" are refused here, as is
    // an empty text.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success; an old error left there
    // would refuse a good number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // *end refuses "12x", errno a number too big for a long, and the range 0. Both callers' limits
    // fit an int, so the cast below loses nothing.
    if (errno != 0 || *end != '\0' || value < 1 || value > highest)
        return false;
    *count = static_cast<int>(value);
    return true;
}

// A picture's name ends in .png or .bmp, or has no extension (a PNG): a
// file named for another format would hold what its name does not say.
bool WritablePictureName(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t folder = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: in "out.d\shot" the dot is at 3 and the
    // separator at 5, so the name has no extension.
    if (dot == std::string::npos || (folder != std::string::npos && folder > dot))
        return true;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "png" || extension == "bmp";
}

// Whole seconds from 1 to a day: a longer wait is no watchdog.
bool ReadSeconds(const char* text, int* seconds) { return ReadCount(text, 86400, seconds); }

// Whole pixels from 1 to what a bitmap the platform makes can have a side.
bool ReadPixels(const char* text, int* pixels) { return ReadCount(text, 16384, pixels); }

// ECMAScript syntax, as std::regex reads it; the fault named when it cannot.
bool CheckPattern(const char* text, std::string* fault)
{
    try {
        // Built only to see whether it throws. InstallConsoleFrontEnd compiles the same text again
        // without a catch, so a bad pattern must stop here.
        std::regex pattern(text);
        return true;
    } catch (const std::regex_error& error) {
        *fault = error.what();
        return false;
    }
}

}  // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* options, std::string* error)
{
    *options = RunOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help wins over whatever follows it and needs no file, but a fault earlier in the line is
        // reported first.
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            options->help = true;
            return true;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            // Taken whatever it looks like: "--log --help" names a log file "--help".
            const char* value = argv[++i];
            if (arg == "--size") {
                // i is at the width now. A missing height reads as empty text, which ReadPixels
                // refuses.
                const char* height = i + 1 < argc ? argv[i + 1] : "";
                if (!ReadPixels(value, &options->outputWidth) || !ReadPixels(height, &options->outputHeight)) {
                    *error = "--size takes a width and a height in whole pixels from 1 to 16384, not \""
                             + std::string(value) + (i + 1 < argc ? " " + std::string(height) : std::string()) + "\"";
                    return false;
                }
                ++i;
                continue;
            }
            if (arg == "--command") {
                // Repeats add up in order, while a repeated option of another kind replaces its
                // earlier value.
                options->commands.emplace_back(value);
            } else if (arg == "--answer") {
                if (!ReadAnswer(value, &options->answer)) {
                    *error = "--answer takes yes, no or cancel, not \"" + std::string(value) + "\"";
                    return false;
                }
            } else if (arg == "--picture") {
                if (!WritablePictureName(value)) {
                    *error = "--picture writes a .png or .bmp file, not \"" + std::string(value) + "\"";
                    return false;
                }
                options->picture = value;
            } else if (arg == "--pictures") {
                options->picturesFolder = value;
            } else if (arg == "--console") {
                options->consoleFile = value;
            } else if (arg == "--log") {
                options->logFile = value;
            } else if (arg == "--fail-on") {
                std::string fault;
                // An empty pattern is left to the shared check below, which words the fault as a
                // missing value.
                if (*value != '\0' && !CheckPattern(value, &fault)) {
                    *error = "--fail-on takes a regular expression; \"" + std::string(value) + "\" is none: " + fault;
                    return false;
                }
                options->failOn = value;
            } else if (arg == "--timeout") {
                if (!ReadSeconds(value, &options->timeoutSeconds)) {
                    *error = "--timeout takes whole seconds from 1 to 86400, not \"" + std::string(value) + "\"";
                    return false;
                }
            } else {
                *error = "unknown option " + arg;
                return false;
            }
            // The run reads an empty path or pattern as an option not given, so accepting one
            // would quietly switch the option off. An empty command is let through because
            // SendLine skips lines without words.
            if (*value == '\0' && arg != "--command") {
                *error = arg + " needs a value";
                return false;
            }
            continue;
        }
        if (!options->file.empty()) {
            *error = "one file only: \"" + options->file + "\" and \"" + arg + "\"";
            return false;
        }
        if (arg.empty()) {
            *error = "the file name is empty";
            return false;
        }
        options->file = arg;
    }
    if (options->file.empty()) {
        *error = "no file to run";
        return false;
    }
    return true;
}
