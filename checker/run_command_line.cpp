/*
 * Reads the arguments in one pass, options and file names in whatever order, and then judges the
 * number of files: none with --list, otherwise a DLL and perhaps a script.
 */
#include "checker/run_command_line.h"

#include <cstdlib>

bool ParseValidatorOptions(const std::vector<std::string>& arguments, ValidatorOptions& options)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option that lacks its value matches no branch that needs one, falls through to the
        // dash test and is refused.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--list")
            options.list = true;
        else if (argument == "--in-process")
            options.inProcess = true;
        else if (argument == "--trace")
            options.trace = true;
        else if (argument == "--filter" && hasValue)
            options.filter = arguments[++i];
        else if (argument == "--junit" && hasValue)
            options.junit = arguments[++i];
        else if (argument == "--host-folder" && hasValue)
            options.hostFolder = arguments[++i];
        else if ((argument == "--timeout" || argument == "--memory-limit") && hasValue) {
            char* end = nullptr;
            double& value = argument == "--timeout" ? options.timeout : options.memoryLimit;
            value = std::strtod(arguments[++i].c_str(), &end);
            // Refuses trailing text such as "30s". Written as !(value > 0), the test also catches
            // NaN, which value <= 0 would let through.
            if (end == nullptr || *end != '\0' || !(value > 0))
                return false;
        } else if (argument.rfind("-", 0) == 0)
            return false;
        else
            files.push_back(argument);
    }
    if (options.list)
        return files.empty();
    if (files.empty() || files.size() > 2)
        return false;
    options.plugin = files[0];
    if (files.size() == 2)
        options.script = files[1];
    return true;
}
