/*
 * Registers a file type and then asks the shell whether it took effect. RegisterFileType builds
 * the texts with MakeFileTypeKeys, writes them under the user's classes, notifies the shell and
 * compares the command it resolves. Only if that differs does the same sequence run once more on
 * HKEY_CLASSES_ROOT. Success therefore means that the shell answers with the expected command, not
 * merely that the keys were written.
 */
#include "baselib/orvane/register_file_type.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "baselib/base_library.h"
#include "baselib/orvane/file_type_keys.h"

// The linker places this symbol at the start of the module's own image. Its address serves as the
// module handle, so OwnPath gets this library's path and not that of the program that loaded it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The prefix for HKEY_CURRENT_USER; HKEY_CLASSES_ROOT already stands at the classes and takes an
// empty one.
const char kUserClasses[] = "Software\\Classes\\";

bool SetText(HKEY key, const char* name, const std::string& text)
{
    // The size of a REG_SZ value includes its NUL, hence the 1 added.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1))
           == ERROR_SUCCESS;
}

// Creates root\path and sets its default text (and a named one).
bool WriteKey(HKEY root, const std::string& path, const std::string& text, const char* name = nullptr,
              const std::string& named = "")
{
    HKEY key;
    // Opens the key if it exists and otherwise creates it along with missing parents, so
    // "shell\open\command" needs no separate step for "open".
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = SetText(key, nullptr, text) && (name == nullptr || SetText(key, name, named));
    RegCloseKey(key);
    return written;
}

// The class the extension names now under root, or "" when none.
std::string ClassOfExtension(HKEY root, const std::string& path)
{
    char name[MAX_PATH] = "";
    LONG size = sizeof name;
    if (RegQueryValueA(root, path.c_str(), name, &size) != ERROR_SUCCESS || size <= 0
        || static_cast<std::size_t>(size) > sizeof name)
        return "";
    // Stored registry text need not end in a NUL, so one is forced before the buffer is read as a
    // string.
    name[sizeof name - 1] = '\0';
    return name;
}

void WriteBaseVersion(HKEY root, const std::string& classPath, const void* baseData)
{
    HKEY key;
    if (RegOpenKeyExA(root, classPath.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    auto data = static_cast<const BaseData*>(baseData);
    // The size is compared first, because version may only be read from a record of this layout.
    if (data != nullptr && data->size == sizeof(BaseData)) {
        DWORD version = data->version;
        RegSetValueExA(key, "BaseVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    } else {
        // Removes a version left by an earlier registration, which would otherwise seem to
        // describe this one.
        RegDeleteValueA(key, "BaseVersion");
    }
    RegCloseKey(key);
}

// The class keys first, the extension last, so that a failure never leaves
// the extension naming a class that is not there.
bool WriteFileType(HKEY root, const std::string& prefix, const FileTypeKeys& keys, const char* extension,
                   const char* longDescription, const char* shortDescription, bool replace, const void* baseData)
{
    std::string extensionPath = prefix + extension;
    std::string owner = ClassOfExtension(root, extensionPath);
    // This comes before any write, so a refusal changes nothing under this root. An extension that
    // already names this class passes, so registering again works without the replace flag.
    if (!replace && !owner.empty() && lstrcmpiA(owner.c_str(), keys.className.c_str()) != 0)
        return false;
    std::string classPath = prefix + keys.className;
    // The chain stops at the first failure. Keys written up to then stay, but the extension does
    // not yet point to them.
    bool written = WriteKey(root, classPath, longDescription, "FriendlyTypeName", shortDescription)
                   && WriteKey(root, classPath + "\\DefaultIcon", keys.defaultIcon)
                   && WriteKey(root, classPath + "\\shell", "open")
                   && WriteKey(root, classPath + "\\shell\\open\\command", keys.openCommand);
    if (!written)
        return false;
    WriteBaseVersion(root, classPath, baseData);
    return WriteKey(root, extensionPath, keys.className);
}

// Whether the shell now opens the extension with the program's command.
bool ShellOpensWith(const char* extension, const FileTypeKeys& keys)
{
    // A command can be longer than a path: a program path of 259 characters with its quotes and
    // "%1" makes 266.
    char command[2 * MAX_PATH] = "";
    DWORD size = sizeof command;
    if (FAILED(AssocQueryStringA(0, ASSOCSTR_COMMAND, extension, "open", command, &size)))
        return false;
    return lstrcmpiA(command, keys.openCommand.c_str()) == 0;
}

void TellShell() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

bool OwnPath(char* path)
{
    // A path that was cut short returns the full buffer size, so only a smaller length counts.
    DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, kBasePathSize);
    return length > 0 && length < kBasePathSize;
}

}  // namespace

int __cdecl RegisterFileType(const char* applicationName, const char* subfolder, const char* programFile, int iconIndex,
                             int flags, const char* extension, const char* longDescription,
                             const char* shortDescription, void* baseData, HICON icon)
{
    char library[kBasePathSize];
    if (!OwnPath(library))
        return 0;
    // The request only borrows these pointers, library among them, while keys holds its own
    // copies.
    FileTypeRequest request = {library,   applicationName, subfolder,       programFile,
                               iconIndex, extension,       longDescription, shortDescription};
    FileTypeKeys keys;
    if (!MakeFileTypeKeys(request, &keys))
        return 0;
    bool replace = (flags & kRegisterReplace) != 0;
    if (!WriteFileType(HKEY_CURRENT_USER, kUserClasses, keys, extension, longDescription, shortDescription, replace,
                       baseData))
        return 0;
    // The shell has to hear of the change before it is asked, or it may answer from associations
    // it read earlier.
    TellShell();
    if (ShellOpensWith(extension, keys))
        return 1;
    // Wine's shell reads only the machine-wide classes.
    if (!WriteFileType(HKEY_CLASSES_ROOT, "", keys, extension, longDescription, shortDescription, replace, baseData))
        return 0;
    TellShell();
    return ShellOpensWith(extension, keys) ? 1 : 0;
}
