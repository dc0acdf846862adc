/*
 * Takes the running program's own path, cuts off its file name and puts name there instead.
 */
#include "host/base/program_files.h"

#include <windows.h>

#include "host/base/text_helpers.h"
#include "host/base/text_size.h"

void ProgramFilePath(char* out, const char* name)
{
    char program[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was truncated.
    if (length == 0 || length >= MAX_PATH) {
        out[0] = '\0';
        return;
    }
    *FileNamePart(program) = '\0';
    JoinPath(out, kTextSize, program, name);
}
