#include "host/script/error_detail.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/text_size.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

std::string FormatResText(UINT id, ...)
{
    char format[kTextSize] = "";
    if (LoadResText(AppInstance(), id, format, kTextSize) == nullptr)
        return "";
    va_list args;
    va_start(args, id);
    va_list count;
    va_copy(count, args);
    int length = vsnprintf(nullptr, 0, format, count);
    va_end(count);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

#pragma GCC diagnostic pop

void AddDetailLine(std::string* detail, const std::string& line)
{
    if (line.empty())
        return;
    if (!detail->empty())
        *detail += "\r\n";
    *detail += line;
}

int ShowDetailedBox(UINT captionId, UINT textId, const std::string& detail, UINT type)
{
    char first[kTextSize] = "";
    char caption[kTextSize] = "";
    LoadResText(AppInstance(), textId, first, kTextSize);
    LoadResText(AppInstance(), captionId, caption, kTextSize);
    std::string text = first;
    if (!detail.empty())
        text += "\r\n\r\n" + detail;
    return ShowFrontEndBox(text.c_str(), caption, type);
}
