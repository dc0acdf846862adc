// The floor of the runner benchmark: a script replayed with nothing of the
// host. Reads the file, splits each command line into words, calls the named
// DLL's command entry and prints each reply as kalvos-run does.
//   bare_replay SCRIPT
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/services/service_tables.h"
#include "sdk/kalvos_plugin.h"
#include "tests/support/test_files.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string text = ReadFileBytes(argv[1]);
    char* cursor = text.data();
    char* end = std::strpbrk(cursor, "\r\n");
    if (end == nullptr)
        return 1;
    *end = '\0';
    HMODULE library = LoadLibraryA(cursor);
    auto load = reinterpret_cast<KalvosH_LoadProc>(reinterpret_cast<void*>(GetProcAddress(library, "KalvosH_Load")));
    auto command =
        reinterpret_cast<KalvosH_CommandProc>(reinterpret_cast<void*>(GetProcAddress(library, "KalvosH_Command")));
    if (load == nullptr || command == nullptr)
        return 1;
    PluginBlock block = {};
    // The plug-in may ask for services at load and in commands: the host's own table.
    load(0, &block, &hostServiceTable);
    cursor = end + 1;
    int number = 1;
    for (int lineIndex = 1; *cursor != '\0'; ++lineIndex) {
        while (*cursor == '\r' || *cursor == '\n')
            ++cursor;
        end = std::strpbrk(cursor, "\r\n");
        if (end != nullptr)
            *end = '\0';
        // The first line after the library's is the break line.
        if (lineIndex >= 2 && *cursor != ' ') {
            char* words[32];
            int count = 0;
            for (char* word = std::strtok(cursor, " \t"); word != nullptr && count < 32;
                 word = std::strtok(nullptr, " \t"))
                words[count++] = word;
            if (count > 0) {
                if (const char* reply = command(count, words))
                    printf("d%d: %s\n", number, reply);
                ++number;
            }
        }
        if (end == nullptr)
            break;
        cursor = end + 1;
    }
    fflush(stdout);
    FreeLibrary(library);
    return 0;
}
