/* A plug-in whose entry point names are spelt in the wrong letter case. */
__declspec(dllexport) const char* kalvosh_load(int reserved, void* block, void* services) { return 0; }

__declspec(dllexport) const char* KalvosH_command(int count, char** words) { return "case"; }
