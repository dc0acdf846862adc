/* A plug-in built for x86-64: the 32-bit host cannot load it. Built without
 * any library, so it needs only clang and lld. */
__declspec(dllexport) const char* KalvosH_Load(int reserved, void* block, void* services) { return 0; }

__declspec(dllexport) const char* KalvosH_Command(int count, char** words) { return 0; }

int __stdcall DllEntry(void* module, unsigned long reason, void* reserved) { return 1; }
