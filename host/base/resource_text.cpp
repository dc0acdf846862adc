#include "host/base/resource_text.h"

#include <cstdarg>
#include <string>

#include "host/base/session_log.h"
#include "host/base/text_helpers.h"

static HINSTANCE appInstance;

HINSTANCE AppInstance() { return appInstance; }

void SetAppInstance(HINSTANCE instance) { appInstance = instance; }

char* LoadResText(HINSTANCE instance, UINT id, char* buffer, int size)
{
    // An empty string also loads with length 0, so it gives null like a missing one.
    if (LoadStringA(instance, id, buffer, size) <= 0)
        return nullptr;
    return buffer;
}

std::string ResText(UINT id)
{
    char text[kTextSize] = "";
    LoadResText(AppInstance(), id, text, kTextSize);
    return text;
}

std::string FormatResText(UINT id, ...)
{
    char format[kTextSize] = "";
    if (LoadResText(AppInstance(), id, format, kTextSize) == nullptr)
        return "";
    va_list arguments;
    va_start(arguments, id);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}

int ResMessageBox(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, UINT type)
{
    char caption[kTextSize] = "";
    char text[kTextSize] = "";
    LoadResText(instance, captionId, caption, kTextSize);
    LoadResText(instance, textId, text, kTextSize);
    LogBox(caption, text);
    return MessageBoxA(owner, text, caption, type);
}

int ResMessageBoxWithDetail(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, const char* detail, UINT type)
{
    char caption[kTextSize] = "";
    char text[kTextSize] = "";
    LoadResText(instance, captionId, caption, kTextSize);
    LoadResText(instance, textId, text, kTextSize);
    const std::string whole = std::string(text) + "\r\n\r\n" + detail;
    LogBox(caption, whole.c_str());
    return MessageBoxA(owner, whole.c_str(), caption, type);
}

BOOL SetItemResText(HWND window, int controlId, HINSTANCE instance, UINT id)
{
    char text[kTextSize] = "";
    LoadResText(instance, id, text, kTextSize);
    return SetDlgItemTextA(window, controlId, text);
}

std::string PathWithSystemReason(const char* path, DWORD code)
{
    std::string detail = path;
    char text[kTextSize] = "";
    if (code != 0
        && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                          sizeof text, nullptr)
               > 0)
        detail += std::string("\r\n") + text;
    return detail;
}
