// The one wait of the test programs: a condition polled until it holds, so a
// test waits for what it expects to happen, never for a fixed time.
#pragma once
#include <windows.h>

// Answers done() once it holds, or its last answer when timeoutMs has passed.
template <class Condition>
bool WaitUntil(Condition done, DWORD timeoutMs = 10000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs)
            return done();
        Sleep(10);
    }
    return true;
}

// A file that another program writes, once it is whole: the writer holds it
// open without sharing until it is done, and the test can then open it so.
inline bool FileWritten(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
