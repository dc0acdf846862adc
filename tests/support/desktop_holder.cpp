// Started by tools/wine-env.sh before any test: holds the Wine desktop open
// for the whole run. Wine starts the desktop process from the first program
// that needs it, and that process inherits the program's standard error; when
// a test started it, the test's output never ends and the test times out.
// Started with its output on /dev/null, this program is that first one, and
// as a desktop user that never ends it keeps Wine from closing the desktop in
// a pause between tests and starting a new one from the next test.
//   kalvos_desktop_holder READY_FILE   writes READY_FILE once the desktop is up
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    if (GetDesktopWindow() == nullptr)
        return 1;
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    // No window of its own: nothing to answer a broadcast, nothing to find.
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
