// kalvos-check: tells a plug-in author what the host will make of a DLL.
//   kalvos-check [--host-folder FOLDER] PLUGIN.dll...
//   kalvos-check --run [options] PLUGIN.dll [SCRIPT.kvs]   (the validator)
// Exit code 0 when every DLL can be used, 1 when one has an error, 2 when a
// file cannot be read or the command line is wrong.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "host/base/command_line.h"
#include "host/base/pe_image.h"
#include "checker/plugin_check.h"
#ifdef _WIN32
#include "checker/run_driver.h"
#endif

namespace fs = std::filesystem;

namespace {

// The checker lives in the program folder, next to Kalvos.exe.
fs::path OwnFolder(const char* argv0)
{
#ifdef _WIN32
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return fs::path(path).parent_path();
#endif
    std::error_code error;
    fs::path self = fs::canonical("/proc/self/exe", error);
    return error ? fs::absolute(argv0).parent_path() : self.parent_path();
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int Usage()
{
    std::fputs("usage: kalvos-check [--host-folder FOLDER] PLUGIN.dll...\n"
               "Tells whether the Kalvos host can load each plug-in DLL, which entry points it finds,\n"
               "and how to fix what is wrong. FOLDER is the host's folder (default: this program's).\n"
               "kalvos-check --run [options] PLUGIN.dll [SCRIPT.kvs] also loads and runs it (--run --help).\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Split as Kalvos and kalvos-run split theirs.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    if (!arguments.empty() && (arguments[0] == "--run" || arguments[0] == "--run-child")) {
#ifdef _WIN32
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        return arguments[0] == "--run" ? RunValidator(rest) : RunValidatorChild(rest);
#else
        std::fputs("kalvos-check: --run loads the plug-in, so it runs on Windows or under Wine\n", stderr);
        return 2;
#endif
    }
    fs::path hostFolder = OwnFolder(argv[0]);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--host-folder" && i + 1 < arguments.size())
            hostFolder = arguments[++i];
        else if (argument.rfind("-", 0) == 0)
            return Usage();
        else
            files.push_back(argument);
    }
    if (files.empty())
        return Usage();

    int exitCode = 0;
    for (const std::string& path : files) {
        std::vector<unsigned char> bytes;
        if (!ReadFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            exitCode = 2;
            continue;
        }
        const PeImage image = ReadPeImage(bytes);
        const PluginReport report = CheckPlugin(image, CheckerLibrarySearch(path, hostFolder.string()));
        std::fputs(FormatReport(path, image, report).c_str(), stdout);
        if (ErrorCount(report) > 0 && exitCode == 0)
            exitCode = 1;
    }
    return exitCode;
}
