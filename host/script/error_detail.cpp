#include "host/script/error_detail.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/base/text_size.h"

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
