/*
 * Builds a copy in which each line end becomes CR LF, taking an existing pair in one step so it is
 * not doubled.
 */
#include "baselib/orvane/edit_line_ends.h"

std::string WithEditLineEnds(const char* text)
{
    std::string shown;
    if (text == nullptr)
        return shown;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\r' || *p == '\n') {
            shown += "\r\n";
            if (p[0] == '\r' && p[1] == '\n')
                ++p;
        } else {
            shown += *p;
        }
    }
    return shown;
}
