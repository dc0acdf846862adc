// Error boxes with their detail: the string table's text stays the first
// line, as scripts and users may match it; the detail follows a blank line.
#pragma once
#include <windows.h>

#include <string>

#include "host/base/resource_text.h"

// Adds a line to a detail text; an empty line adds nothing.
void AddDetailLine(std::string* detail, const std::string& line);

// A box without an owner: caption and first line from the string table, then
// the detail when there is one. Returns the button pressed.
int ShowDetailedBox(UINT captionId, UINT textId, const std::string& detail, UINT type = MB_OK);
