/*
 * Writes a small shortcut file that names the address, then has the shell open that file. The
 * shell is called only after the file was written, and a path that does not fit ends the call
 * before anything is written.
 */
#include "host/settings/web_shortcut.h"

#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <string>

#include "host/base/program_files.h"
#include "host/base/scrambled_text.h"
#include "host/base/file_replace.h"
#include "host/base/text_helpers.h"
#include "host/base/text_size.h"

// The platform's internet shortcut: a section header and the target's URL key.
constexpr int kShortcutHeaderSize = 25;
// The size counts 18 characters for the section, 2 for the line end, 4 for the key and 1 for the
// NUL.
static constexpr auto storedShortcutHeader = Scramble<kShortcutHeaderSize>("[InternetShortcut]\r\nURL=");

int OpenWebShortcut(const char* address, const char* fileName)
{
    char path[kTextSize];
    ProgramFilePath(path, fileName);
    if (path[0] == '\0')
        return 0;
    char header[kShortcutHeaderSize];
    Descramble(storedShortcutHeader.bytes, header, kShortcutHeaderSize);
    const std::string content = std::string(header) + address;
    // The terminating NUL is part of the file.
    if (!ReplaceWholeFile(path, static_cast<int>(content.size() + 1), content.c_str()))
        return 0;
    // ShellExecuteA reports success with a value above 32 and errors with 32 or less.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
