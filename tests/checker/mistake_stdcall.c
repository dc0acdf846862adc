/* A plug-in whose entry points are WINAPI (stdcall), written without the SDK
 * header, whose prototypes would reject it: exported as Name@N. */
#include <windows.h>

__declspec(dllexport) const char* WINAPI KalvosH_Load(int reserved, void* block, void* services) { return NULL; }

__declspec(dllexport) const char* WINAPI KalvosH_Command(int count, char** words) { return "stdcall"; }
