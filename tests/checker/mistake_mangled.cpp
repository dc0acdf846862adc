// A C++ plug-in written without the SDK header and without extern "C": its
// entry points are exported under mangled names. (With kalvos_plugin.h the
// prototypes would give them C linkage.)
struct PluginBlock;
struct HostServiceTable;

__declspec(dllexport) const char* KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    return nullptr;
}

__declspec(dllexport) const char* KalvosH_Command(int count, char** words) { return "mangled"; }
