#include "host/plugin/plugin_windows.h"

namespace {

struct ModuleRange {
    DWORD base;
    DWORD end;
};

ModuleRange RangeOf(HMODULE module)
{
    ModuleRange range;
    ModuleBounds(module, &range.base, &range.end);
    return range;
}

bool Within(const ModuleRange& range, DWORD address) { return address >= range.base && address < range.end; }

// The procedure itself, not the thunk that the other character set's call returns.
DWORD WindowProcedureOf(HWND window)
{
    return static_cast<DWORD>(IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                      : GetWindowLongPtrA(window, GWLP_WNDPROC));
}

// Its own window, or a control inside one, which calls the window's
// procedure with its notifications.
bool PluginsWindow(HWND window, const ModuleRange& range)
{
    if (Within(range, WindowProcedureOf(window)))
        return true;
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr && root != window && Within(range, WindowProcedureOf(root));
}

// A window of the host's own that the plug-in subclassed stays.
BOOL CALLBACK DestroyIfPlugins(HWND window, LPARAM range)
{
    const bool hosts = reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == GetModuleHandleA(nullptr);
    if (!hosts && Within(*reinterpret_cast<const ModuleRange*>(range), WindowProcedureOf(window)))
        DestroyWindow(window);
    return TRUE;
}

}  // namespace

void ModuleBounds(HMODULE module, DWORD* low, DWORD* high)
{
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    *low = reinterpret_cast<DWORD>(module);
    *high = *low + nt->OptionalHeader.SizeOfImage;
}

PluginTarget PluginTargetOf(const MSG* message, DWORD low, DWORD high)
{
    if (high == 0)
        return PluginTarget::none;
    if (message->message == WM_TIMER && message->lParam != 0)
        return PluginTarget::timer;
    if (message->hwnd != nullptr && PluginsWindow(message->hwnd, {low, high}))
        return PluginTarget::window;
    return PluginTarget::none;
}

void DestroyPluginWindows(HMODULE module)
{
    ModuleRange range = RangeOf(module);
    EnumThreadWindows(GetCurrentThreadId(), DestroyIfPlugins, reinterpret_cast<LPARAM>(&range));
}
