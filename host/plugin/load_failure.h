// Says why the last LoadPlugin of a path failed, for the load-failure boxes.
#pragma once
#include <windows.h>

#include <string>

// One sentence naming the cause: a missing DLL, a 64-bit DLL, not a DLL or
// a truncated file, an initialisation that failed or faulted; "" when
// nothing explains it.
std::string DescribeLoadFailure(const char* path);
