/* The DLL that helper_import.dll needs. */
__declspec(dllexport) int HelperValue(void) { return 1; }
