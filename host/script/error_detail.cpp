/*
 * Joins detail lines with CR LF and shows them below a string-table message.
 */
#include "host/script/error_detail.h"

#include "host/base/front_end.h"
#include "host/base/resource_text.h"

void AddDetailLine(std::string* detail, const std::string& line)
{
    if (line.empty())
        return;
    // The break goes before a later line, so "a" then "b" gives "a\r\nb", with none trailing.
    if (!detail->empty())
        *detail += "\r\n";
    *detail += line;
}

int ShowDetailedBox(UINT captionId, UINT textId, const std::string& detail, UINT type)
{
    std::string text = ResText(textId);
    if (!detail.empty())
        text += "\r\n\r\n" + detail;
    // The temporary caption string lives until this call returns.
    return ShowFrontEndBox(text.c_str(), ResText(captionId).c_str(), type);
}
